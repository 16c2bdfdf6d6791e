/*
 * drives.h: fmclient's --drive L=DIR, a drive letter for a folder.
 */
#ifndef FM_CLIENT_DRIVES_H
#define FM_CLIENT_DRIVES_H

#include <string>

/* Maps drive letter to the folder dir for the rest of the run. Natively
 * the letter goes into the platform's drive table (any letter, any folder).
 * On Windows the letter becomes a DOS device for the folder (under Wine a
 * drive of the prefix) when the letter is free or already names that
 * folder, and counts as mapped once a path through it reaches the folder;
 * the mapping is removed again when the program exits. On failure returns
 * false and sets error to a text that says why and which letters are taken. */
bool MapDrive(char letter, const char *dir, std::string &error);

/* Removes the drives this run mapped (nothing natively, where the table
 * dies with the process). Safe to call more than once. */
void UnmapDrives(void);

/* Removes the drives that earlier runs mapped and did not remove (killed
 * before their end), as far as each is still what that run made; never a
 * letter that a run did not make. Call before the first MapDrive. */
void RemoveStaleDrives(void);

#endif /* FM_CLIENT_DRIVES_H */
