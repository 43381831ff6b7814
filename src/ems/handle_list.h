// The record of handles handed out (EmsHandleList), kept in heap nodes.
#pragma once
#include <cstdint>

namespace ems {

constexpr uint32_t kHandleNodeBytes = 6;

// Puts the handle at the front of the list; false (nothing recorded) when the
// heap has no room for a node.
bool RecordHandle(uint16_t handle);
// Takes the first node that holds the handle out of the list, if there is one.
void ForgetHandle(uint16_t handle);
// The handle of the first node; false when the list is empty.
bool FirstRecordedHandle(uint16_t& handle);

}  // namespace ems
