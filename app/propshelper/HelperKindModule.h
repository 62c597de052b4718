#pragma once
// The property helper's readers of one kind of file, each a module of its own with its outside
// libraries ("foliantpro-props-KIND.so" beside the helper), loaded when the helper is first
// asked for a file of that kind: a helper reading a music folder never maps the PDF library
// and the forty libraries it pulls in, which cost each helper more at its start than a
// hundred files.

#include <cstddef>

#include "platform/props/IPropertyProvider.h"

namespace foliant::helperkind {

// What each module exports: a new provider, which the helper keeps for its life.
using Entry = IPropertyProvider* (*)();
constexpr const char* kEntryName = "foliantCreateHelperKindProvider_v1";
// The module of each provider, in the order of TPropertyLibraries::Index.
constexpr const char* kModules[] = {"foliantpro-props-documents.so", "foliantpro-props-pictures.so",
                                    "foliantpro-props-music.so", "foliantpro-props-video.so"};
constexpr std::size_t kCount = sizeof kModules / sizeof kModules[0];

} // namespace foliant::helperkind

#define FOLIANT_HELPER_KIND_ENTRY extern "C" __attribute__((visibility("default"))) foliant::IPropertyProvider* \
  foliantCreateHelperKindProvider_v1()
