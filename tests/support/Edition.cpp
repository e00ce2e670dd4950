/*
 * Copies the libraries' compile-time edition flags into constants that the suites read at run
 * time.
 */
#include "tests/support/Edition.h"

#include "skinner/skin/Edition.h"

namespace test {

const bool is_smartphone = skinner::is_smartphone;
const bool uses_soft_keys = skinner::uses_soft_keys;

}
