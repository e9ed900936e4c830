/*
 * Gives each Object a slot in one table on construction and frees it on destruction. The most
 * recently freed slot is reused first, under a raised generation that old handles no longer match.
 */
#include "engine/core/Ref.h"

namespace engine {

namespace {
uint64_t nextSerial = 0;
}

std::vector<ObjectTable::Slot>& ObjectTable::slots() {
  static std::vector<Slot> table(1);  // slot 0 stays empty
  return table;
}

std::vector<uint32_t>& ObjectTable::freeList() {
  static std::vector<uint32_t> list;
  return list;
}

Handle ObjectTable::add(Object* object) {
  auto& s = slots();
  auto& free = freeList();
  uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<uint32_t>(s.size());
    s.push_back({});
  }
  s[index].object = object;
  return Handle{index, s[index].generation};
}

void ObjectTable::remove(Handle handle) {
  auto& s = slots();
  if (handle.index == 0 || handle.index >= s.size()) return;
  Slot& slot = s[handle.index];
  if (slot.generation != handle.generation) return;
  slot.object = nullptr;
  // After this a handle {5, 0} is stale and the slot's next object gets {5, 1}. A repeated remove
  // fails the generation check, so an index is not freed twice.
  ++slot.generation;
  freeList().push_back(handle.index);
}

size_t ObjectTable::liveCount() {
  size_t n = 0;
  for (auto& slot : slots()) n += slot.object != nullptr;
  return n;
}

Object::Object() : handle_(ObjectTable::add(this)), serial_(++nextSerial) {}
Object::Object(const Object&) : Object() {}
Object::~Object() { ObjectTable::remove(handle_); }
void Object::retireIdentity() {
  ObjectTable::remove(handle_);
  // Index 0 makes the later remove in renewIdentity or the destructor do nothing.
  handle_ = {};
}
void Object::renewIdentity() {
  ObjectTable::remove(handle_);
  handle_ = ObjectTable::add(this);
  serial_ = ++nextSerial;
}

}  // namespace engine
