#include "core/track/TPointTexts.h"

#include <array>
#include <map>
#include <mutex>
#include <string>

namespace trelvix {

namespace {

// A tree, not a hash table: handing texts to a point's new address moves a
// node and never allocates, so a move of a point cannot fail.
struct TStore {
    std::mutex Mutex;
    std::map<const void*, std::array<std::string, TPointTexts::Count>> Texts;
};

TStore& Store() {
    // Never destroyed: a point living in a static outlives any order of
    // static destruction.
    static TStore* store = new TStore;
    return *store;
}

}  // namespace

std::string_view TPointTexts::View(const void* owner, size_t i) {
    TStore& store = Store();
    std::lock_guard lock(store.Mutex);
    const auto it = store.Texts.find(owner);
    return it == store.Texts.end() ? std::string_view() : std::string_view(it->second[i]);
}

bool TPointTexts::Assign(const void* owner, size_t i, std::string_view text) {
    TStore& store = Store();
    std::lock_guard lock(store.Mutex);
    auto it = store.Texts.find(owner);
    if (it == store.Texts.end()) {
        if (text.empty()) return false;
        it = store.Texts.try_emplace(owner).first;
    }
    it->second[i].assign(text);
    for (const std::string& s : it->second)
        if (!s.empty()) return true;
    store.Texts.erase(it);
    return false;
}

void TPointTexts::Copy(const void* from, const void* to) {
    TStore& store = Store();
    std::unique_lock lock(store.Mutex);
    const auto it = store.Texts.find(from);
    if (it == store.Texts.end()) {
        store.Texts.erase(to);
        return;
    }
    // Copied outside the tree first: running out of memory leaves `to` as it was.
    auto texts = it->second;
    store.Texts.insert_or_assign(to, std::move(texts));
}

void TPointTexts::Move(const void* from, const void* to) noexcept {
    TStore& store = Store();
    std::lock_guard lock(store.Mutex);
    auto node = store.Texts.extract(from);
    if (node.empty()) return;
    node.key() = to;
    store.Texts.insert(std::move(node));
}

void TPointTexts::Erase(const void* owner) noexcept {
    TStore& store = Store();
    std::lock_guard lock(store.Mutex);
    store.Texts.erase(owner);
}

size_t TPointTexts::Holders() {
    TStore& store = Store();
    std::lock_guard lock(store.Mutex);
    return store.Texts.size();
}

}  // namespace trelvix
