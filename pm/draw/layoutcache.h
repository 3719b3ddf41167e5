// layoutcache.h: the pango layouts of recently measured and drawn texts, kept for reuse.
//
// Shaping a text is most of what drawing a label costs, and a repaint draws the same
// labels again: a layout is kept per context, font, text and options, the least recently
// used one dropped beyond a bound. A layout follows changes of its context by itself.
#pragma once

#include <pango/pango.h>

#include <list>
#include <string>
#include <unordered_map>

namespace pm::draw::detail {

class LayoutCache {
public:
    static constexpr std::size_t kCapacity = 512;

    ~LayoutCache() { clear(); }

    // The layout stored under key, or null; a hit becomes the most recently used.
    PangoLayout* find(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return it->second->second;
    }

    // Stores a layout (taking over its reference); stays valid until the next store.
    PangoLayout* store(std::string key, PangoLayout* layout) {
        if (index_.size() >= kCapacity) {
            g_object_unref(order_.back().second);
            index_.erase(order_.back().first);
            order_.pop_back();
        }
        order_.emplace_front(std::move(key), layout);
        index_[order_.front().first] = order_.begin();
        return layout;
    }

    void clear() {
        for (auto& [key, layout] : order_) g_object_unref(layout);
        order_.clear();
        index_.clear();
    }

    std::size_t size() const { return index_.size(); }

private:
    std::list<std::pair<std::string, PangoLayout*>> order_;
    std::unordered_map<std::string, std::list<std::pair<std::string, PangoLayout*>>::iterator> index_;
};

}  // namespace pm::draw::detail
