#ifndef PELUNE_CORE_SDEVICEMEMBER_H
#define PELUNE_CORE_SDEVICEMEMBER_H

namespace pelune
{

//! A subsystem object the device holds. The device sits below the subsystems it owns and
//! only sees their declarations, so the release is captured where the type is complete:
//! counted() drops the object (through a virtual base where it has one), owned() deletes it.
template <class T>
class SDeviceMember
{
public:
	SDeviceMember() = default;

	static SDeviceMember counted(T* object)
	{
		return SDeviceMember(object, [](T* o) { o->drop(); });
	}

	static SDeviceMember owned(T* object)
	{
		return SDeviceMember(object, [](T* o) { delete o; });
	}

	//! Released by the given function.
	static SDeviceMember releasedBy(T* object, void (*release)(T*)) { return SDeviceMember(object, release); }

	T* get() const { return Object; }

	//! Releases the object (once) and leaves the member empty.
	void release()
	{
		if (Object && Release)
			Release(Object);
		Object = nullptr;
		Release = nullptr;
	}

private:
	typedef void (*ReleaseFunction)(T*);
	SDeviceMember(T* object, ReleaseFunction release) : Object(object), Release(object ? release : nullptr) {}

	T* Object = nullptr;
	ReleaseFunction Release = nullptr;
};

} // namespace pelune

#endif
