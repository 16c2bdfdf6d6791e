/*
 * build.h: which build the tests run in, for the few expectations that
 * differ by nature between the Windows build and the native one.
 */
#ifndef FM_TESTS_BUILD_H
#define FM_TESTS_BUILD_H

#ifdef _WIN32
constexpr bool WINDOWS_BUILD = true;
#else
constexpr bool WINDOWS_BUILD = false;
#endif

#endif /* FM_TESTS_BUILD_H */
