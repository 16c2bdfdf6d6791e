/*
 * status.cpp: the tool's status slot for host messages whose status it
 * does not need (see hostsvc.h).
 */
#include "host/hostsvc.h"

uint32_t hostStatusSlot;
