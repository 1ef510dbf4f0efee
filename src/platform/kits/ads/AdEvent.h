// One event of the ad client: handlers added by code and removed by the token Add returned. A
// handler added with an owner is dropped once that owner is destroyed, so it never runs on a
// component that is gone.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace hl {

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;  // 0 is never a token

    // Adds the handler; each call adds it once more, so a caller that must not be called twice
    // keeps its token and checks Contains first.
    Token Add(Handler handler) { return Insert(std::move(handler), nullptr); }
    Token Add(const Object& owner, Handler handler) { return Insert(std::move(handler), &owner); }
    // False when the token is not attached (already removed, or never added).
    bool Remove(Token token) {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const Entry& e) { return e.token == token; });
        if (it == entries_.end()) return false;
        entries_.erase(it);
        return true;
    }
    void Clear() { entries_.clear(); }

    // False too once the handler's owner is destroyed.
    [[nodiscard]] bool Contains(Token token) const {
        return token != 0 && std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
                   return e.token == token && e.Live();
               });
    }
    // Handlers attached, those of destroyed owners not counted.
    [[nodiscard]] std::size_t size() const {
        return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                      [](const Entry& e) { return e.Live(); }));
    }

    // Calls the handlers attached when it starts, in the order added. A handler removed by an
    // earlier one in the same raise is not called; one added during the raise waits for the next.
    void Raise(Args... args) {
        std::erase_if(entries_, [](const Entry& e) { return !e.Live(); });
        std::vector<Token> tokens;
        tokens.reserve(entries_.size());
        for (const Entry& e : entries_) tokens.push_back(e.token);
        for (Token token : tokens) {
            auto it = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const Entry& e) { return e.token == token; });
            if (it == entries_.end() || !it->Live()) continue;
            Handler handler = it->handler;  // the entry may go while the handler runs
            handler(args...);
        }
    }

private:
    struct Entry {
        Token token;
        Handler handler;
        bool owned;
        ObjectHandle owner;
        [[nodiscard]] bool Live() const { return !owned || Object::Resolve(owner) != nullptr; }
    };

    Token Insert(Handler handler, const Object* owner) {
        const Token token = ++lastToken_;
        entries_.push_back({token, std::move(handler), owner != nullptr,
                            owner ? owner->handle() : ObjectHandle{}});
        return token;
    }

    std::vector<Entry> entries_;
    Token lastToken_ = 0;
};

}  // namespace hl
