// Callback wrappers through which boards wire devices together. Unbound writes do nothing,
// unbound reads return their default.
#pragma once

#include "emucore.h"

#include <functional>
#include <utility>

// A callable taking the timer's parameter.
class timer_expired_delegate
{
public:
	timer_expired_delegate() = default;
	// Built empty, calling the delegate makes std::function throw bad_function_call.
	timer_expired_delegate(std::nullptr_t) {}

	// The decay check keeps copies and moves of a delegate on the copy or move constructor instead
	// of wrapping one delegate inside another.
	template <typename F, typename = std::enable_if_t<std::is_invocable_v<F &, s32> && !std::is_same_v<std::decay_t<F>, timer_expired_delegate>>>
	timer_expired_delegate(F &&f) : m_f(std::forward<F>(f))
	{
	}

	// Member operation of a device; the name is for form only.
	template <typename D>
	timer_expired_delegate(void (D::*member)(s32), const char *, D *object)
		: m_f([member, object](s32 param) { (object->*member)(param); })
	{
	}

	explicit operator bool() const noexcept { return bool(m_f); }
	bool isnull() const noexcept { return !m_f; }
	void operator()(s32 param) const { m_f(param); }

private:
	std::function<void(s32)> m_f;
};

template <typename D>
struct devcb_binder
{
	// This points at the callback object; set replaces that object's public m_f.
	D *d;

	template <typename F>
	void set(F &&f)
	{
		d->m_f = std::forward<F>(f);
	}
};

template <typename Signature>
class device_delegate;

template <typename R, typename... Args>
class device_delegate<R(Args...)>
{
public:
	template <typename F>
	void set(F &&f)
	{
		m_f = std::forward<F>(f);
	}
	bool isnull() const noexcept { return !m_f; }
	explicit operator bool() const noexcept { return bool(m_f); }
	// Calling an unset delegate throws, as std::function does.
	R operator()(Args... args) const { return m_f(std::forward<Args>(args)...); }

	std::function<R(Args...)> m_f;
};

class devcb_write_line
{
public:
	devcb_binder<devcb_write_line> bind() { return {this}; }
	bool isnull() const noexcept { return !m_f; }
	bool isunset() const noexcept { return !m_f; }
	void resolve() {}
	void resolve_safe() {}
	void operator()(int state) const
	{
		// An unbound line makes the write a no-op.
		if (m_f)
			m_f(state);
	}

	std::function<void(int)> m_f;
};

template <typename T>
class devcb_write
{
public:
	devcb_binder<devcb_write> bind() { return {this}; }
	bool isnull() const noexcept { return !m_f; }
	bool isunset() const noexcept { return !m_f; }
	void resolve() {}
	void resolve_safe() {}
	void operator()(offs_t offset, T data, T mem_mask = T(~T(0))) const
	{
		if (m_f)
			m_f(offset, data, mem_mask);
	}
	// The one-argument form writes at offset 0 with every mask bit set.
	void operator()(T data) const { (*this)(0, data, T(~T(0))); }

	std::function<void(offs_t, T, T)> m_f;
};

template <typename T>
class devcb_read
{
public:
	devcb_binder<devcb_read> bind() { return {this}; }
	bool isnull() const noexcept { return !m_f; }
	bool isunset() const noexcept { return !m_f; }
	void resolve() {}
	// This only records the value an unbound read returns; the other resolve calls do nothing.
	void resolve_safe(T dflt) { m_dflt = dflt; }
	T operator()(offs_t offset, T mem_mask = T(~T(0))) const { return m_f ? m_f(offset, mem_mask) : m_dflt; }

	std::function<T(offs_t, T)> m_f;
	// An unbound read returns 0 unless resolve_safe set another default.
	T m_dflt = 0;
};

using devcb_write8 = devcb_write<u8>;
using devcb_write16 = devcb_write<u16>;
using devcb_write32 = devcb_write<u32>;
using devcb_read8 = devcb_read<u8>;
using devcb_read16 = devcb_read<u16>;
using devcb_read32 = devcb_read<u32>;
