/*
 * wine_departures.h: where Wine departs from documented Windows, one row
 * per case. The native layer follows Windows in each; the Windows build's
 * tests run under Wine and expect Wine's answer there (they ask
 * WineDeparts(Departure::...)), scripts/differential masks each row in its
 * own case only (scripts/differ/departures.py reads the rows from this
 * file), and docs/architecture.md's table under "Keeping the builds alike"
 * shows them (the test differential.departures holds it to these rows).
 *
 * A new departure is a row here, its Departure in the same place, the
 * page's table, and the tests that show it in reference/generate.cpp
 * (departureTests: docs/reference.md shows this table with them); the comparison then needs a mask for it, and
 * differential.masks a case it hides and a neighbour it does not.
 *
 * The Python reader is strict: every field of a row is one string literal,
 * or adjacent ones, with no escape but \" and \\; a row it cannot read
 * stops the comparison and fails the test. The texts are the page's
 * (Markdown); `summary` is the line the comparison prints for a row it
 * applied.
 */
#ifndef FM_TESTS_WINE_DEPARTURES_H
#define FM_TESTS_WINE_DEPARTURES_H

#include <cstddef>

#include "support/build.h"

enum class Departure {
    RenameCase,
    CopyReadOnly,
    ProfileRewrite,
    StarQuestion,
    ShortName,
    ShortAsGiven,
    Count /* not a departure: how many there are */
};

struct WineDeparture {
    Departure departure;
    const char *key;     /* the comparison's name for the row */
    const char *what;    /* the case */
    const char *windows; /* what Windows, and the native build, do */
    const char *wine;    /* what Wine does */
    const char *summary; /* the comparison's line for it */
};

constexpr WineDeparture kWineDepartures[] = {
    {Departure::RenameCase, "rename-case",
     "a rename that changes only the case of a name",
     "the name on disk takes the new case",
     "keeps the old case",
     "a rename that changes only the case of a name changes it on disk (Windows); Wine keeps the old case"},
    {Departure::CopyReadOnly, "copy-readonly",
     "a copy of a read-only file over an existing file",
     "the target is read-only (the attributes are copied)",
     "the target stays writable",
     "a copy of a read-only file over an existing one makes the target read-only "
     "(Windows copies the attributes); Wine leaves it writable"},
    {Departure::ProfileRewrite, "profile-rewrite",
     "a profile write",
     "changes only the line it writes",
     "rewrites the whole file in its own layout (the script reads the file back, so its content is still "
     "compared)",
     "a profile write changes only the line it writes (Windows); Wine rewrites the whole file in its own layout"},
    {Departure::StarQuestion, "star-question",
     "a search pattern with `*` followed by `?`",
     "matches",
     "finds nothing",
     "'*' followed by '?' in a search pattern matches (Windows); Wine finds nothing"},
    {Departure::ShortName, "short-name",
     "a search pattern and an entry's 8.3 short name",
     "Windows matches the pattern against the short name too; the native build keeps no short names (which "
     "exist is the volume's choice), so the comparison drops an entry that only Wine finds and that the "
     "pattern cannot match by its long name",
     "matches against short names it makes up itself",
     "a search pattern is also matched against an entry's 8.3 short name (Windows and Wine); the native "
     "build keeps no short names, and which short names exist is the volume's (Wine makes up its own)"},
    {Departure::ShortAsGiven, "short-as-given",
     "the short form of a path (items 6, 7, 8) where a name is already in 8.3 form",
     "the name is copied as given (Windows documents that a part already short is copied); the native "
     "build keeps no short names, so a longer name comes back as it is written on disk",
     "gives the entry it finds: the name in its case on disk, a device's bare name (\"nul\" for "
     "\"nul.txt\"); where Wine makes up a short name of its own for a long one, the comparison takes the "
     "two answers as alike by nature",
     "the short form of a path (items 6, 7, 8) copies a name already in 8.3 form as given (Windows); Wine "
     "gives the entry it finds: the name's case on disk, a device's bare name"},
};

/* Whether a table keyed by Departure (a field `departure`) holds one row
 * per Departure, each in its place: this table, and any table beside it
 * that says more of each departure. */
template <typename Row, size_t N>
constexpr bool DeparturesInOrder(const Row (&rows)[N])
{
    int i = 0;
    for (const Row &row : rows)
        if (static_cast<int>(row.departure) != i++)
            return false;
    return i == static_cast<int>(Departure::Count);
}
static_assert(DeparturesInOrder(kWineDepartures), "kWineDepartures holds one row per Departure, in its order");

/* Whether the build under test gives Wine's answer in this case: the
 * Windows build does, since its tests run under Wine. */
constexpr bool WineDeparts(Departure departure)
{
    return WINDOWS_BUILD && kWineDepartures[static_cast<int>(departure)].departure == departure;
}

#endif /* FM_TESTS_WINE_DEPARTURES_H */
