#pragma once

namespace test {

// The edition the libraries were built for (skinner/skin/Edition.h), read by the suites at run
// time: their objects are then alike in every edition's build, which takes them from the
// compiler cache and compiles only the libraries' files that the edition changes.
extern const bool is_smartphone;
extern const bool uses_soft_keys;

}
