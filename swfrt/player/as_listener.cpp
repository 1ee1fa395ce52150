/*
 * Delivers script broadcasts to a listener list without nesting them. The first broadcast delivers
 * at once and sets m_delivering; those that handlers send meanwhile are queued in order, and the
 * outer call drains the queue before it clears the flag.
 */
#include "swfrt/player/as_listener.h"

#include "swfrt/player/as_environment.h"

namespace swfrt
{

as_listener::as_listener(player* p)
	: as_object(p), m_delivering(false), m_head(nullptr), m_tail(nullptr)
{
}

as_listener::~as_listener()
{
	// Frees the broadcasts still queued; the list owns its entries.
	while (m_head)
	{
		pending_broadcast* next = m_head->m_next;
		delete m_head;
		m_head = next;
	}
}

bool as_listener::get_member(const kx_stringi& name, as_value* out)
{
	as_value found;
	if (name == kx_stringi("length"))
		found.set_double(m_listeners.size());
	else
		found.set_as_object(m_listeners[name]);
	if (out)
		*out = found;
	return true;
}

void as_listener::enumerate(as_environment* env)
{
	m_listeners.enumerate(env);
}

void as_listener::broadcast(const fn_call& fn)
{
	if (fn.nargs <= 0 || !fn.env)
		return;
	if (m_delivering)
	{
		pending_broadcast* entry = new (swf::MEMHINT_DEFAULT) pending_broadcast();
		if (!entry)
			return;
		// The values are copied because the entry is delivered after this call has returned.
		for (int i = 0; i < fn.nargs; ++i)
			entry->m_args.push_back(fn.arg(i));
		if (m_tail)
			m_tail->m_next = entry;
		else
			m_head = entry;
		m_tail = entry;
		return;
	}
	// A handler may drop the last reference to this list (its "_listeners" member) while the
	// queue is being delivered: keep it alive until the delivery ends.
	const smart_ptr<as_listener> keep(this);
	m_delivering = true;
	array<as_value> args;
	for (int i = 0; i < fn.nargs; ++i)
		args.push_back(fn.arg(i));
	deliver(fn, args.begin(), args.size());
	while (m_head)
	{
		// The entry stays linked during its delivery, so a broadcast sent by a handler is appended
		// behind it. Its m_next may therefore be read only afterwards.
		pending_broadcast* entry = m_head;
		deliver(fn, entry->m_args.begin(), entry->m_args.size());
		m_head = entry->m_next;
		if (!m_head)
			m_tail = nullptr;
		delete entry;
	}
	m_delivering = false;
}

void as_listener::deliver(const fn_call& fn, const as_value* args, int count)
{
	as_environment* env = fn.env;
	const int depth = env->stack_size();
	// Pushing backwards leaves args[1] on top, where the call record's first argument index
	// points. The event name is not pushed, hence count - 1.
	for (int i = count - 1; i >= 1; --i)
		env->push(args[i]);
	const kx_stringi name(args[0].to_kx_string());
	m_listeners.notify(name, fn_call{nullptr, nullptr, nullptr, env, count - 1, env->get_top_index(), "???"});
	env->drop(env->stack_size() - depth);
}

} // namespace swfrt
