#ifndef AUVRA_AUVRACALLBACKMANAGER_H
#define AUVRA_AUVRACALLBACKMANAGER_H

#include "auvra/AuvraCallback.h"
#include "auvra/AuvraMemory.h"

namespace auvra
{

//! Callbacks in the order added, owned until sent. No lock: it belongs to one thread.
class AuvraCallbackManager
{
public:
	AuvraCallbackManager() = default;
	//! Destroys what is still listed without sending it.
	~AuvraCallbackManager();

	//! Null is ignored.
	void Add(AuvraCallback* callback);
	//! Sends and destroys the callbacks, oldest first, until none is left.
	void SendAll();
	bool Empty() const { return m_callbacks.empty(); }

private:
	AuvraCallbackManager(const AuvraCallbackManager&) = delete;
	AuvraCallbackManager& operator=(const AuvraCallbackManager&) = delete;

	AuvraList<AuvraCallback*> m_callbacks;
};

} // namespace auvra

#endif
