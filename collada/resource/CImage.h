#ifndef PELUNE_COLLADA_CIMAGE_H
#define PELUNE_COLLADA_CIMAGE_H

#include "collada/resource/IObject.h"
#include "core/IReferenceCounted.h"

namespace pelune
{
namespace video
{
class ITexture;
} // namespace video

namespace collada
{

struct SImage;

//! The engine object of an image record: the record and a reference on its texture.
class CImage : public IReferenceCounted, public IObject
{
public:
	CImage(const CColladaDatabase& database, const SImage* image);
	~CImage() override;

	video::ITexture* getTexture() const { return Texture; }
	const SImage* getImage() const { return Image; }

private:
	video::ITexture* Texture;
	const SImage* Image;
};

} // namespace collada
} // namespace pelune

#endif
