#pragma once

#include <memory>
#include <utility>

namespace tessellon {

// Lets callbacks that run later (posted, or answering a request) find out whether the object
// that made them still exists. The object holds a Lifetime as a member; its callbacks hold
// tokens. A token may be copied, checked and dropped on any thread, also while the owner is
// being destroyed on another.
class Lifetime {
 public:
  class Token {
   public:
    bool ended() const { return owner_.expired(); }

    // The callback, made to do nothing once the owner is gone.
    template <typename Callback>
    auto guard(Callback callback) const {
      return [owner = owner_, callback = std::move(callback)](auto&&... arguments) {
        if (!owner.expired()) callback(std::forward<decltype(arguments)>(arguments)...);
      };
    }

   private:
    friend class Lifetime;
    explicit Token(std::weak_ptr<const bool> owner) : owner_(std::move(owner)) {}
    std::weak_ptr<const bool> owner_;
  };

  Lifetime() = default;
  // A copied owner is another object: the copy's callbacks must not outlive it.
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  // Taken on the owner's thread; only the token travels to others.
  Token token() const { return Token(alive_); }
  template <typename Callback>
  auto guard(Callback callback) const {
    return token().guard(std::move(callback));
  }

  // Ends the lifetime before the owner's destruction reaches this member.
  void end() { alive_.reset(); }

 private:
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace tessellon
