#ifndef AUVRA_HANDLE_H
#define AUVRA_HANDLE_H

#include <cstdint>

namespace auvra
{

class AuvraEngineInternal;
class Handlable;

//! Value handle of an engine object: its id, a cached pointer trusted only while the
//! engine's stamp for the handle's slot is unchanged, and a link to the engine singleton
//! pointer, which reads null once the engine is gone. The invalid handle has id -1.
//! Every live copy keeps one reference on the object, counted through the engine.
class Handle
{
public:
	//! Which of the engine's tables the object lives in.
	enum Kind
	{
		KIND_DATA,
		KIND_EMITTER
	};

	Handle();
	//! Retains the object when one is given, otherwise counts through the engine by id.
	Handle(int64_t id, AuvraEngineInternal** engine, Handlable* object, uint32_t stamp, uint32_t slot, Kind kind);
	Handle(const Handle& other);
	Handle& operator=(const Handle& other);
	virtual ~Handle();

	virtual int64_t GetId() const;
	virtual Handlable* GetObjectPointer() const;
	virtual void GetTimeStamp(uint32_t& stamp, uint32_t& slot) const;
	virtual void SetTimeStamp(uint32_t stamp, uint32_t slot);

	//! Compares the ids only.
	bool operator==(const Handle& other) const { return m_id == other.m_id; }
	bool operator!=(const Handle& other) const { return m_id != other.m_id; }

	//! The engine, or null when the handle has no link or the engine is destroyed.
	AuvraEngineInternal* GetEngine() const { return m_engine ? *m_engine : nullptr; }

private:
	void CountUp();
	void CountDown();

	int64_t m_id;
	uint32_t m_stamp;
	uint32_t m_slot;
	Handlable* m_object;
	AuvraEngineInternal** m_engine;
	Kind m_kind;
};

} // namespace auvra

#endif
