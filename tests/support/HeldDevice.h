#pragma once
// Holds a device at the bound of hung calls of the process's count (THungCalls::processWide),
// as a dead share's stuck calls do, until released (the share answers again): its questions
// through the file system's gate are then not known, unasked, and no thread is left stuck.

#include <utility>

#include "platform/fs/THungCalls.h"

namespace foliant::test {

class HeldDevice {
public:
  explicit HeldDevice(THungCalls::Place place) : m_place(std::move(place)) {
    for (unsigned i = 0; i < THungCalls::processWide()->bound(); ++i) THungCalls::processWide()->noteHung(m_place);
  }
  ~HeldDevice() { release(); }
  HeldDevice(const HeldDevice&) = delete;
  HeldDevice& operator=(const HeldDevice&) = delete;

  void release() {
    while (THungCalls::processWide()->hungAt(m_place) > 0) THungCalls::processWide()->noteReturned(m_place);
  }

private:
  THungCalls::Place m_place;
};

} // namespace foliant::test
