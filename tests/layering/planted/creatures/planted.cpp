// A rule that reaches up into the program: the layering check must refuse it.
#include "app/frame.h"
