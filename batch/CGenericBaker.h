#ifndef PELUNE_BATCH_CGENERICBAKER_H
#define PELUNE_BATCH_CGENERICBAKER_H

#include "video/driver/IBatchBaker.h"

namespace pelune
{
namespace video
{
class IShader;

//! The batch baker of one shader: a one-pass batch renderer built from the first material
//! it serves, an append-buffer layout of float positions, directions and texture
//! coordinates and byte colours, and vertex conversion into world space.
class CGenericBaker : public IBatchBaker
{
public:
	explicit CGenericBaker(const IShader* shader);
	//! Makes every shader that has no baker yet take a generic one.
	static void registerAsShaderBaker();

	void bake(const boost::intrusive_ptr<CVertexStreams>& sourceStreams, const CPrimitiveStream& sourcePrimitives,
		const CMaterial* material, u8 technique, const u8* sourceAttributeMap,
		const boost::intrusive_ptr<CVertexStreams>& destinationStreams, CPrimitiveStream& destinationPrimitives,
		const CMaterial* batchMaterial, const u8* destinationAttributeMap, const IVideoDriver* driver,
		u32 vertexStart, u32 vertexEnd, u32 firstPrimitive, u32 primitiveCount, u32 destinationVertex,
		u32 destinationTriangle, u32 attributeMask) override;
	boost::intrusive_ptr<CMaterial> getBatchMaterial(CMaterial* material, u8 technique) override;
	const boost::intrusive_ptr<CVertexAttributeMap>& getVertexAttributeMap() const override { return AttributeMap; }
	void configureAppendBuffer(CAppendMeshBuffer& appendBuffer) override;
	bool isCompatible(CMaterial* material, u8 technique) override;
	bool copiesPlainVertices() const override { return true; }

	const IShader* getShader() const { return Shader; }
	u16 getBatchRendererId() const { return BatchRendererId; }

protected:
	~CGenericBaker() override;

private:
	bool createBatchRenderer(const CMaterial* material, u8 technique);
	void initParameters(const CMaterial* material, u8 technique);

	const IShader* Shader;
	boost::intrusive_ptr<CVertexAttributeMap> AttributeMap;
	u16 BatchRendererId;
	boost::intrusive_ptr<CMaterial> BatchMaterial;
};

} // namespace video
} // namespace pelune

#endif
