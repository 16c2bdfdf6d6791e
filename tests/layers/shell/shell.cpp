/*
 * Defines Kept, which returns its argument unchanged, and declares Promised again without defining
 * it.
 */
#include "shell/shell.h"
#include "../shell/shell.h"
int Promised(const char *text);

int Kept(int value)
{
    return value;
}
