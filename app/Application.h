#ifndef KV_APP_APPLICATION_H
#define KV_APP_APPLICATION_H

#include "core/Types.h"

// stand-in until the application shell is built
//! The application object; the game's readers ask it whether data files come through
//! the engine file system.
class Application
{
public:
	Application() : m_bEngineFileSystem(1) { m_Instance = this; }
	~Application()
	{
		if (m_Instance == this)
			m_Instance = nullptr;
	}

	//! True when the application exists and reads its data through the engine file system.
	static bool UsesEngineFileSystem() { return m_Instance && m_Instance->m_bEngineFileSystem; }

	static inline Application* m_Instance = nullptr;

	//! Set when the object is built: data files are opened through the engine file system
	//! and carry the header change of their first four bytes.
	pelune::u8 m_bEngineFileSystem;

private:
	Application(const Application&) = delete;
	Application& operator=(const Application&) = delete;
};

#endif
