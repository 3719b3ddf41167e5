// reset.cpp: the list of the layer's parts that forget their process-wide state on a reset.
#include "internal/reset.h"

#include <vector>

namespace pm::internal {

namespace {
// Built on first use, as the parts register from their own initializers.
std::vector<std::function<void()>>& registrations() {
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

bool onReset(std::function<void()> forget) {
    registrations().push_back(std::move(forget));
    return true;
}

void resetProcessState() {
    for (const auto& forget : registrations()) forget();
}

}  // namespace pm::internal
