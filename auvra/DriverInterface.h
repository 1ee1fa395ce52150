#ifndef AUVRA_DRIVERINTERFACE_H
#define AUVRA_DRIVERINTERFACE_H

#include <cstdint>

namespace auvra
{

class DriverSourceInterface;

//! Output modes of a driver; this system's drivers ignore them.
typedef int32_t AuvraOutputMode;

//! The output driver as the engine sees it. The routing, preset and output-mode calls are
//! accepted and have no effect here.
class DriverInterface
{
public:
	virtual ~DriverInterface() {}

	virtual void Init(void* parameter) = 0;
	virtual void Shutdown() = 0;
	virtual void Suspend() = 0;
	virtual void Resume() = 0;
	virtual void RampOut() {}
	virtual void RampIn() {}
	virtual void Update(float) {}
	//! Listener and general 3D values (Auvra3DDriverParameter).
	virtual void Set3DParameter(int type, void* value) = 0;
	virtual void SetDSPParameter(int, void*) {}
	virtual void SetStaticBusRouting(char*) {}
	virtual void SetDynamicBusRouting(char*) {}
	virtual void SetSFXPresetActive(int, bool, float) {}
	virtual void SetOutputMode(AuvraOutputMode) {}
	virtual AuvraOutputMode GetOutputMode() { return 1; }
	virtual void PrintDebug() = 0;
	//! A new source for PCM of the TrackParams at format; the driver data is null or points
	//! at the number of chunk records (int32). Null when the driver cannot make one.
	virtual DriverSourceInterface* CreateDriverSource(void* format, void* driverData, int priority) = 0;
	virtual void DestroyDriverSource(DriverSourceInterface* source) = 0;
};

} // namespace auvra

#endif
