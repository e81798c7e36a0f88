// References to an object from inside its own members, typed as the class the
// member belongs to: `weakFrom(this)` in place of `weak_from_this()` plus a
// cast, `sharedFrom(this)` in place of
// `std::static_pointer_cast<T>(shared_from_this())`, and `weakAction(this,
// &T::method)` for a callback that calls a member while the object lives and
// does nothing after.
//
// The object derives (directly or not) from std::enable_shared_from_this. In
// its constructor nobody owns it yet: weakFrom answers an empty pointer (so a
// weakAction made then never runs) and sharedFrom throws std::bad_weak_ptr, as
// shared_from_this does. Views and display nodes do such set-up in the setUp
// hook that ui::make runs (ui/Make.h). Any thread; the helpers share the
// object's own ownership and add no state.
#pragma once

#include <cstddef>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace fnd {

// The strong form; aliases the owner, so it also works through multiple bases.
template <typename T>
std::shared_ptr<T> sharedFrom(T* self) {
    return std::shared_ptr<T>(self->shared_from_this(), self);
}

template <typename T>
std::weak_ptr<T> weakFrom(T* self) {
    auto owner = self->weak_from_this().lock();
    if (!owner) return {};
    return std::shared_ptr<T>(std::move(owner), self);
}

template <typename Method>
concept MemberFunctionPointer = std::is_member_function_pointer_v<Method>;

namespace detail {

template <typename Method>
struct MemberFunction;
template <typename R, typename C, typename... Ps>
struct MemberFunction<R (C::*)(Ps...)> {
    using Params = std::tuple<Ps...>;
};
template <typename R, typename C, typename... Ps>
struct MemberFunction<R (C::*)(Ps...) const> {
    using Params = std::tuple<Ps...>;
};
template <typename R, typename C, typename... Ps>
struct MemberFunction<R (C::*)(Ps...) noexcept> {
    using Params = std::tuple<Ps...>;
};
template <typename R, typename C, typename... Ps>
struct MemberFunction<R (C::*)(Ps...) const noexcept> {
    using Params = std::tuple<Ps...>;
};

// The argument as the parameter wants it: as it is when it converts, else a
// reference downcast (a `Button&` sender handed over as `Control&`). Null when
// the downcast fails.
template <typename Param, typename Arg>
auto* adaptArgument(Arg&& arg) {
    using Wanted = std::remove_reference_t<Param>;
    if constexpr (std::is_convertible_v<Arg&&, Param>) {
        return &arg;
    } else {
        static_assert(std::is_lvalue_reference_v<Param> && std::is_polymorphic_v<std::remove_cvref_t<Arg>>,
                      "the method's parameter is neither the argument's type nor derived from it");
        return dynamic_cast<Wanted*>(&arg);
    }
}

template <typename Target, typename Method, typename... Args, std::size_t... I>
void callWithArguments(Target& target, Method method, std::index_sequence<I...>, Args&&... args) {
    using Params = typename MemberFunction<Method>::Params;
    auto pointers =
        std::make_tuple(adaptArgument<std::tuple_element_t<I, Params>>(std::forward<Args>(args))...);
    if (((std::get<I>(pointers) == nullptr) || ...)) return;
    (target.*method)(static_cast<std::tuple_element_t<I, Params>>(*std::get<I>(pointers))...);
}

// Calls `method` with no argument, or with as many as it takes of `args`.
template <typename Target, typename Method, typename... Args>
void callMember(Target& target, Method method, Args&&... args) {
    constexpr std::size_t wanted = std::tuple_size_v<typename MemberFunction<Method>::Params>;
    if constexpr (wanted == 0) {
        (target.*method)();
    } else {
        static_assert(wanted == sizeof...(Args), "the method takes no argument or the callback's arguments");
        callWithArguments(target, method, std::make_index_sequence<wanted>{}, std::forward<Args>(args)...);
    }
}

}  // namespace detail

// A callback for any std::function: calls `method` on the target while it lives,
// with no argument or with the callback's arguments (a sender parameter of a
// derived type is downcast; a sender of another type is skipped).
template <typename T, MemberFunctionPointer Method>
auto weakAction(T* target, Method method) {
    return [weak = weakFrom(target), method](auto&&... args) {
        if (auto self = weak.lock()) detail::callMember(*self, method, std::forward<decltype(args)>(args)...);
    };
}

}  // namespace fnd
