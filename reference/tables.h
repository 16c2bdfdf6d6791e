/*
 * tables.h: what the pieces of fm_reference share: the problem count that
 * decides its exit status, the text helpers, and the sections made from the
 * tool's tables (atoms_messages.cpp, items_results.cpp), which generate.cpp
 * puts into the page where page.md names them.
 */
#ifndef FM_REFERENCE_TABLES_H
#define FM_REFERENCE_TABLES_H

#include <ostream>
#include <string>
#include <vector>

namespace reference {

/* One line on standard error per problem; any problem fails the run. */
extern int problems;
void Problem(const std::string &what);

/* Pieces of a '|'- or newline-separated text; a text in a table cell. */
std::vector<std::string> Split(const char *text, char separator);
std::string Cell(const std::string &text);

/* The source tree, where the tests that statements name are looked for. */
extern std::string sourceDir;

/* The text with its statements' marks "[[A, B]]" shown as "(tested by `A`,
 * `B`)"; a problem for each sentence without a mark and each name that is
 * no test or file of the source tree (statements.cpp). where: for the
 * problem's line. */
std::string Statements(const std::string &text, const std::string &where);

/* A problem when no transcript test (a "log: " line of a .out) nor test
 * source (a string that starts so) shows the log line the page lists. */
void LogLineShown(const std::string &line, const std::string &where);

/* The sections, each checking that its rows and their descriptions match. */
void Atoms(std::ostream &out);
void Messages(std::ostream &out);
void Items(std::ostream &out);
void Results(std::ostream &out);
void OpenModes(std::ostream &out);

/* Each atom's example as DIR/atom_N.fms; 1 when something failed. */
int WriteExamples(const std::string &dir);

} // namespace reference

#endif /* FM_REFERENCE_TABLES_H */
