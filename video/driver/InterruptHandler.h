#ifndef PELUNE_VIDEO_INTERRUPTHANDLER_H
#define PELUNE_VIDEO_INTERRUPTHANDLER_H

#include <map>

#include <boost/intrusive_ptr.hpp>

#include "core/IReferenceCounted.h"
#include "core/Types.h"

namespace pelune
{
namespace video
{

class IBuffer;

//! The process-wide registry of every engine buffer by id, and of texture resume records,
//! for rebuilding GPU objects after the GL context was lost.
class InterruptHandler
{
public:
	//! What is kept to resume a texture; nothing fills it yet.
	struct TRData
	{
		class IObject
		{
		public:
			virtual ~IObject() {}
		};
		IObject* Object = nullptr;
		boost::intrusive_ptr<IReferenceCounted> Reference;
	};

	typedef std::map<int, IBuffer*> TVBOList;

	//! Registers a buffer under its id; an existing id keeps its buffer.
	void AddBOEntry(int id, IBuffer* buffer);
	//! Removes the entry of id when there is one.
	void RemoveBOEntry(int id);
	//! The buffer registered under id, or null.
	IBuffer* GetBOBuffer(int id) const;
	u32 GetBOCount() const { return 0; }
	IBuffer** GetBOBuffers(int&) const { return nullptr; }
	//! Every registered buffer, by ascending id.
	const TVBOList& getBOEntries() const;
	//! Re-uploads (BindImplWithForce) / drops (UnBindImplWithForce) every buffer's GPU object.
	void ReloadBOBuffers();
	void DeleteBOBuffers();

	void AddTextureEntry(int id);
	void RemoveTextureEntry(int id);
	TRData* GetTextureResumeData(int id) const;

	static InterruptHandler m_instance;
};

} // namespace video
} // namespace pelune

#endif
