// The handle list's nodes: the handle word at offset 0, the far address of the
// next node at offset 2 (offset word, then segment word).
#include "ems/handle_list.h"

#include "ems/ems.h"
#include "rt/runtime.h"

namespace ems {
namespace {

uint16_t NodeHandle(pc::FarPtr node) { return pc::PeekW(node.segment, node.offset); }

// The offset word is stored first but pc::Far takes the segment first: 0008h at +2 and 9000h at +4
// give 9000:0008.
pc::FarPtr NextNode(pc::FarPtr node) {
  return pc::Far(pc::PeekW(node.segment, uint16_t(node.offset + 4)),
                 pc::PeekW(node.segment, uint16_t(node.offset + 2)));
}

void SetNextNode(pc::FarPtr node, pc::FarPtr next) {
  pc::PokeW(node.segment, uint16_t(node.offset + 2), next.offset);
  pc::PokeW(node.segment, uint16_t(node.offset + 4), next.segment);
}

}  // namespace

bool RecordHandle(uint16_t handle) {
  if (rt::MaxAvail() < kHandleNodeBytes) return false;
  pc::FarPtr node = rt::GetMem(kHandleNodeBytes);
  pc::PokeW(node.segment, node.offset, handle);
  // Links the old list behind the node before the head moves; in the other order the old nodes
  // would be lost.
  SetNextNode(node, EmsHandleList);
  EmsHandleList = node;
  return true;
}

void ForgetHandle(uint16_t handle) {
  pc::FarPtr previous{};
  for (pc::FarPtr node = EmsHandleList; !node.IsNull(); previous = node, node = NextNode(node)) {
    if (NodeHandle(node) != handle) continue;
    // Without a predecessor the node is the head, so the list's start moves instead of a link.
    if (previous.IsNull()) {
      EmsHandleList = NextNode(node);
    } else {
      SetNextNode(previous, NextNode(node));
    }
    rt::FreeMem(node, kHandleNodeBytes);
    // Leaves at once, since the loop's step would read the next address from the freed node. A
    // duplicate of the handle further on stays recorded.
    return;
  }
}

bool FirstRecordedHandle(uint16_t& handle) {
  if (EmsHandleList.IsNull()) return false;
  handle = NodeHandle(EmsHandleList);
  return true;
}

}  // namespace ems
