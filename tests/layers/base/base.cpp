/*
 * Defines Kept, which returns its value unchanged, and declares Promised.
 */
#include "base/base.h"
#include "../base/base.h"
int Promised(const char *text);

int Kept(int value)
{
    return value;
}
