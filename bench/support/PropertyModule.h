#pragma once
// Benchmarks that stand in for the program are not beside its property module and helper:
// they name the build's (platform/props/TPropertyLibraries.h) unless the environment already does.

#include <cstdlib>

namespace foliant::bench {

inline void useBuiltPropertyModule() {
  ::setenv("FOLIANT_PROPERTY_MODULE", FOLIANT_BUILT_PROPERTY_MODULE, 0);
  ::setenv("FOLIANT_PROPERTY_HELPER", FOLIANT_BUILT_PROPERTY_HELPER, 0);
}

} // namespace foliant::bench
