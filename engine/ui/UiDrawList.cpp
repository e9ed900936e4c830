#include "engine/ui/UiDrawList.h"

namespace engine {
// Until the interface toolkit is built there is nothing to draw.
std::vector<UiDrawItem> collectUiDrawList(int, int) __attribute__((weak));
std::vector<UiDrawItem> collectUiDrawList(int, int) { return {}; }
}  // namespace engine
