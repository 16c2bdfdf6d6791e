#include "../context/context.h"
