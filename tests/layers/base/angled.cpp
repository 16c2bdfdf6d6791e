#include <context/context.h>
