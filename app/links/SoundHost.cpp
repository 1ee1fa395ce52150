/*
 * Answers the sound manager's questions from the application's globals; the file system is null
 * until both the application and its device exist.
 */
#include "app/links/SoundHost.h"

#include "app/Application.h"
#include "app/ApplicationGlobals.h"
#include "auvra/game/AuvraSoundManager.h"
#include "core/IDevice.h"

pelune::io::IFileSystem* SoundHost::GetSoundFileSystem()
{
	Application* app = Application::m_Instance;
	return app && app->m_pDevice ? app->m_pDevice->getFileSystem() : nullptr;
}

bool SoundHost::IsResumingFromPause() { return g_from_resume; }

void SoundHost::registerWithSoundManager()
{
	// Static, so the registered address outlives this call.
	static SoundHost host;
	AuvraSoundManager::SetHost(&host);
}
