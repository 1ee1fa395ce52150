#ifndef AUVRA_ACCESSCONTROLLER_H
#define AUVRA_ACCESSCONTROLLER_H

#include <cstdint>

#include "auvra/Mutex.h"

namespace auvra
{

//! Reader/writer gate that waits by polling with 1 ms sleeps. Not re-entrant for a writer:
//! asking for write access while holding read access on the same gate waits for ever.
//! A waiting writer does not hold back new readers.
class AccessController
{
public:
	AccessController();

	void GetReadAccess();
	void ReleaseReadAccess();
	void GetWriteAccess();
	void ReleaseWriteAccess();

	//! Read access for a scope.
	class Read
	{
	public:
		explicit Read(AccessController& gate) : m_gate(gate) { m_gate.GetReadAccess(); }
		~Read() { m_gate.ReleaseReadAccess(); }

	private:
		Read(const Read&) = delete;
		Read& operator=(const Read&) = delete;
		AccessController& m_gate;
	};

	//! Write access for a scope.
	class Write
	{
	public:
		explicit Write(AccessController& gate) : m_gate(gate) { m_gate.GetWriteAccess(); }
		~Write() { m_gate.ReleaseWriteAccess(); }

	private:
		Write(const Write&) = delete;
		Write& operator=(const Write&) = delete;
		AccessController& m_gate;
	};

private:
	AccessController(const AccessController&) = delete;
	AccessController& operator=(const AccessController&) = delete;

	int32_t m_readers;
	int32_t m_writer;
	Mutex m_mutex;
};

} // namespace auvra

#endif
