#ifndef KV_GAME_WORLD_CSHADOWGRIDMAP_H
#define KV_GAME_WORLD_CSHADOWGRIDMAP_H

#include "core/Types.h"

//! A level's shadow grid: a rectangle of small unsigned cell values read from an ".sgm"
//! file (version 1, width, height and bits per cell as little-endian u32, then the cells
//! packed row by row, most significant bit first).
class CShadowGridMap
{
public:
	CShadowGridMap();
	~CShadowGridMap();

	//! Loads a grid in place of the current one; a file that cannot be read whole, or holds
	//! another version, leaves the current grid as it is.
	void CreateSGM(const char* path);
	//! The value of cell (x, y); 255 without a grid or outside it.
	int GetValue_xy(unsigned x, unsigned y) const;
	//! The cell at (u·width, v·height), u and v in [0, 1).
	int GetValue_uv(float u, float v) const;

	unsigned GetWidth() const { return m_uWidth; }
	unsigned GetHeight() const { return m_uHeight; }
	unsigned GetBitsPerCell() const { return m_uBits; }

private:
	CShadowGridMap(const CShadowGridMap&) = delete;
	CShadowGridMap& operator=(const CShadowGridMap&) = delete;

	pelune::u8* m_pCells;
	pelune::u32 m_uWidth;
	pelune::u32 m_uHeight;
	pelune::u32 m_uBits;
	// The number of cell bytes, kept so that every lookup stays inside them.
	pelune::u64 m_uSize;
};

#endif
