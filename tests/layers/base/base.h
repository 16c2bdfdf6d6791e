/*
 * Declares Kept and Promised, pulls in the host layer's header, and defines Inline, which returns
 * its argument unchanged.
 */
#include "host/hostsvc.h"
#include <cstring>
int Kept(int value);
int Promised(const char *text);
inline int Inline(int v) { return v; }
