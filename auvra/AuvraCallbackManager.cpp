/*
 * Queues notifications and destroys each one after sending it.
 */
#include "auvra/AuvraCallbackManager.h"

namespace auvra
{

AuvraCallbackManager::~AuvraCallbackManager()
{
	for (AuvraCallback* callback : m_callbacks)
		AuvraDelete(callback);
}

void AuvraCallbackManager::Add(AuvraCallback* callback)
{
	if (callback)
		m_callbacks.push_back(callback);
}

void AuvraCallbackManager::SendAll()
{
	while (!m_callbacks.empty())
	{
		AuvraCallback* callback = m_callbacks.front();
		// Unlinked before Send, so a callback added during Send joins the list and is sent by this
		// same loop.
		m_callbacks.pop_front();
		callback->Send();
		AuvraDelete(callback);
	}
}

} // namespace auvra
