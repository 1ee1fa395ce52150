#ifndef KV_TOOLS_SWFWRITE_ACTIONASSEMBLER_H
#define KV_TOOLS_SWFWRITE_ACTIONASSEMBLER_H

#include <cstdint>
#include <string>
#include <vector>

#include "DescriptionLine.h"

//! Turns a list of ActionScript 1/2 actions, one a line by mnemonic, into action records
//! (the body of DoAction, DoInitAction, button and clip-event action lists).
class ActionAssembler
{
public:
	//! The records of the lines; with `endAction` a closing End action is appended.
	static std::vector<uint8_t> assemble(const std::vector<DescriptionLine>& lines, bool endAction);

private:
	enum class BlockKind { Function, With, Try };
	struct Block
	{
		BlockKind Kind;
		std::size_t SizeAt;   //!< the u16 that receives the body size
		std::size_t BodyFrom; //!< where the body (or the current try section) starts
		bool FixedSize;       //!< a size given in the text is kept as written
		std::size_t FlagsAt;  //!< Try: its flags byte
		int Section;          //!< Try: 0 try, 1 catch, 2 finally
		int Line;
	};
	struct Fixup
	{
		std::size_t At;   //!< the i16 offset to fill in
		std::size_t Base; //!< the offset counts from here: the end of the branch record
		std::string Label;
		DescriptionLine Line;
	};

	void line(const DescriptionLine& line);
	bool shortAction(const DescriptionLine& line);
	void longAction(const DescriptionLine& line);
	void longRecord(unsigned code, const std::vector<uint8_t>& payload);
	void push(const DescriptionLine& line);
	void branch(const DescriptionLine& line, unsigned code);
	void defineFunction(const DescriptionLine& line, bool second);
	void openTry(const DescriptionLine& line);
	void trySection(const DescriptionLine& line, int section);
	void closeBlock(const DescriptionLine& line, BlockKind kind);
	void rawAction(const DescriptionLine& line);
	void putU16(std::size_t at, std::size_t value, const DescriptionLine& line);
	void resolve();

	std::vector<uint8_t> Bytes;
	std::vector<std::pair<std::string, std::size_t>> Labels;
	std::vector<Fixup> Fixups;
	std::vector<Block> Blocks;
};

#endif
