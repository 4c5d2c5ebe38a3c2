// TMS34010 / TMS34020 disassembler.
//
// Every instruction form is one row of a table: an opcode bit pattern, the mnemonic and an operand
// template. The template is printed as written, except for the lower-case tokens below, which stand
// for opcode fields and extension words. The rows are spread into one 65536-entry index per processor
// model, first matching row first, so an alias (INC, DEC, CLR) or a special displacement byte of a
// jump simply precedes its general form.

#include "34010dsm.h"

#include <array>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace {

// An opcode pattern such as "0100 000s sssR dddd": 0 and 1 are fixed bits, any other letter or
// digit is an operand bit, '?' a bit the form ignores; blanks only group the nibbles.
struct opcode_bits
{
	u16 mask;
	u16 value;
};

constexpr opcode_bits bits(const char *pattern)
{
	u16 mask = 0, value = 0;
	int count = 0;
	for (const char *p = pattern; *p; ++p)
	{
		if (*p == ' ')
			continue;
		mask = u16(mask << 1);
		value = u16(value << 1);
		if (*p == '0' || *p == '1')
		{
			mask |= 1;
			value |= u16(*p == '1');
		}
		++count;
	}
	if (count != 16)
		throw std::logic_error("opcode pattern needs 16 bits");
	return { mask, value };
}

enum form_kind : u8
{
	PLAIN,
	JUMP,      // mnemonic takes the condition code of bits 11-8; conditional ones may not be taken
	SAME_REGS, // an alias that applies only when Rs and Rd are the same register
};

enum model_set : u8
{
	BOTH,
	ONLY_34020,
};

struct form
{
	opcode_bits pattern;
	const char *mnemonic;
	const char *operands;
	u32 flags = 0;
	form_kind kind = PLAIN;
	model_set models = BOTH;
};

using dasm = util::disasm_interface;

// Operand tokens:
//   rs rd      registers of bits 8-5 and 3-0 in the file of bit 4 (15 is SP)
//   rx         rd in the other file (register-to-register MOVE across files)
//   f          field size select, bit 9
//   w l        16- and 32-bit extension word, unsigned
//   nw nl      the same, ones' complement (the stored form of CMPI, SUBI, ANDI)
//   k          5-bit constant of bits 9-5 as is
//   k32        the constant with 0 meaning 32
//   kbit       the bit BTST tests, the constant's ones' complement
//   kshr       the right-shift count, 32 minus the constant
//   n nz       bits 4-0; nz prints nothing when they are 0
//   fs fe      SETF field size (0 is 32) and field extension (bit 5)
//   rel8       jump target from the signed displacement byte
//   rel16      jump target from a signed 16-bit word displacement
//   dsjs       DSJS target: bits 9-5 words, backwards when bit 10 is set
//   mmtm_list  register list of a mask word scanned from bit 15 (bit 15 is register 0)
//   mmfm_list  register list of a mask word scanned from bit 0
//   op         the opcode word itself (DW)
//   bit1 bit0  single opcode bits in decimal (BLMOVE)
// Coprocessor fields of one 32-bit extension word p, read once on first use:
//   pn         register of p bits 4-0 (file from bit 4)
//   pc5        p bits 4-0 in decimal
//   ps pid pcmd  (p >> 7) & 1, (p >> 8) & 0x1FFFFF in six hex digits, p >> 29
//   oc5        opcode bits 4-0 in decimal
//   cexec_w    the short CEXEC: fields from opcode bits 5-0 and one 16-bit word
// Everything else (upper case, digits, punctuation, blanks) is printed literally.

// clang-format off
constexpr form s_forms[] = {
	// 0000-0FFF: single-register, control, status, immediate and graphics instructions
	{ bits("0000 0000 001R dddd"), "REV",    "rd" },
	{ bits("0000 0001 000? ????"), "EMU",    "" },
	{ bits("0000 0001 001R dddd"), "EXGPC",  "rd" },
	{ bits("0000 0001 010R dddd"), "GETPC",  "rd" },
	{ bits("0000 0001 011R dddd"), "JUMP",   "rd" },
	{ bits("0000 0001 100R dddd"), "GETST",  "rd" },
	{ bits("0000 0001 101R dddd"), "PUTST",  "rd" },
	{ bits("0000 0001 110? ????"), "POPST",  "" },
	{ bits("0000 0001 111? ????"), "PUSHST", "" },
	{ bits("0000 0011 000? ????"), "NOP",    "" },
	{ bits("0000 0011 001? ????"), "CLRC",   "" },
	{ bits("0000 0011 010? ????"), "MOVB",   "@l,@l" },
	{ bits("0000 0011 011? ????"), "DINT",   "" },
	{ bits("0000 0011 100R dddd"), "ABS",    "rd" },
	{ bits("0000 0011 101R dddd"), "NEG",    "rd" },
	{ bits("0000 0011 110R dddd"), "NEGB",   "rd" },
	{ bits("0000 0011 111R dddd"), "NOT",    "rd" },
	{ bits("0000 01F1 000R dddd"), "SEXT",   "rd,f" },
	{ bits("0000 01F1 001R dddd"), "ZEXT",   "rd,f" },
	{ bits("0000 01F1 01ES SSSS"), "SETF",   "fs,fe,f" },
	{ bits("0000 01F1 100R dddd"), "MOVE",   "rd,@l,f" },
	{ bits("0000 01F1 101R dddd"), "MOVE",   "@l,rd,f" },
	{ bits("0000 01F1 110? ????"), "MOVE",   "@l,@l,f" },
	{ bits("0000 0101 111R dddd"), "MOVB",   "rd,@l" },
	{ bits("0000 0111 111R dddd"), "MOVB",   "@l,rd" },
	{ bits("0000 1001 000N NNNN"), "TRAP",   "n", dasm::STEP_OVER },
	{ bits("0000 1001 001R dddd"), "CALL",   "rd", dasm::STEP_OVER },
	{ bits("0000 1001 010? ????"), "RETI",   "", dasm::STEP_OUT },
	{ bits("0000 1001 011N NNNN"), "RETS",   "nz", dasm::STEP_OUT },
	{ bits("0000 1001 100R dddd"), "MMTM",   "rd" "mmtm_list" },
	{ bits("0000 1001 101R dddd"), "MMFM",   "rd" "mmfm_list" },
	{ bits("0000 1001 110R dddd"), "MOVI",   "w,rd" },
	{ bits("0000 1001 111R dddd"), "MOVI",   "l,rd" },
	{ bits("0000 1011 000R dddd"), "ADDI",   "w,rd" },
	{ bits("0000 1011 001R dddd"), "ADDI",   "l,rd" },
	{ bits("0000 1011 010R dddd"), "CMPI",   "nw,rd" },
	{ bits("0000 1011 011R dddd"), "CMPI",   "nl,rd" },
	{ bits("0000 1011 100R dddd"), "ANDI",   "nl,rd" },
	{ bits("0000 1011 101R dddd"), "ORI",    "l,rd" },
	{ bits("0000 1011 110R dddd"), "XORI",   "l,rd" },
	{ bits("0000 1011 111R dddd"), "SUBI",   "nw,rd" },
	{ bits("0000 1101 000R dddd"), "SUBI",   "nl,rd" },
	{ bits("0000 1101 001? ????"), "CALLR",  "rel16", dasm::STEP_OVER },
	{ bits("0000 1101 010? ????"), "CALLA",  "l", dasm::STEP_OVER },
	{ bits("0000 1101 011? ????"), "EINT",   "" },
	{ bits("0000 1101 100R dddd"), "DSJ",    "rd,rel16", dasm::STEP_COND },
	{ bits("0000 1101 101R dddd"), "DSJEQ",  "rd,rel16", dasm::STEP_COND },
	{ bits("0000 1101 110R dddd"), "DSJNE",  "rd,rel16", dasm::STEP_COND },
	{ bits("0000 1101 111? ????"), "SETC",   "" },
	{ bits("0000 1111 000? ????"), "PIXBLT", "L,L", dasm::STEP_OVER },
	{ bits("0000 1111 001? ????"), "PIXBLT", "L,XY", dasm::STEP_OVER },
	{ bits("0000 1111 010? ????"), "PIXBLT", "XY,L", dasm::STEP_OVER },
	{ bits("0000 1111 011? ????"), "PIXBLT", "XY,XY", dasm::STEP_OVER },
	{ bits("0000 1111 100? ????"), "PIXBLT", "B,L", dasm::STEP_OVER },
	{ bits("0000 1111 101? ????"), "PIXBLT", "B,XY", dasm::STEP_OVER },
	{ bits("0000 1111 110? ????"), "FILL",   "L", dasm::STEP_OVER },
	{ bits("0000 1111 111? ????"), "FILL",   "XY", dasm::STEP_OVER },

	// 1000-3FFF: 5-bit constants
	{ bits("0001 0000 001R dddd"), "INC",    "rd" },
	{ bits("0001 00KK KKKR dddd"), "ADDK",   "k32,rd" },
	{ bits("0001 0100 001R dddd"), "DEC",    "rd" },
	{ bits("0001 01KK KKKR dddd"), "SUBK",   "k32,rd" },
	{ bits("0001 10KK KKKR dddd"), "MOVK",   "k32,rd" },
	{ bits("0001 11KK KKKR dddd"), "BTST",   "kbit,rd" },
	{ bits("0010 00KK KKKR dddd"), "SLA",    "k,rd" },
	{ bits("0010 01KK KKKR dddd"), "SLL",    "k,rd" },
	{ bits("0010 10KK KKKR dddd"), "SRA",    "kshr,rd" },
	{ bits("0010 11KK KKKR dddd"), "SRL",    "kshr,rd" },
	{ bits("0011 00KK KKKR dddd"), "RL",     "k,rd" },
	{ bits("0011 1DKK KKKR dddd"), "DSJS",   "rd,dsjs", dasm::STEP_COND },

	// 4000-6FFF: register pairs
	{ bits("0100 000s sssR dddd"), "ADD",    "rs,rd" },
	{ bits("0100 001s sssR dddd"), "ADDC",   "rs,rd" },
	{ bits("0100 010s sssR dddd"), "SUB",    "rs,rd" },
	{ bits("0100 011s sssR dddd"), "SUBB",   "rs,rd" },
	{ bits("0100 100s sssR dddd"), "CMP",    "rs,rd" },
	{ bits("0100 101s sssR dddd"), "BTST",   "rs,rd" },
	{ bits("0100 110s sssR dddd"), "MOVE",   "rs,rd" },
	{ bits("0100 111s sssR dddd"), "MOVE",   "rs,rx" },
	{ bits("0101 000s sssR dddd"), "AND",    "rs,rd" },
	{ bits("0101 001s sssR dddd"), "ANDN",   "rs,rd" },
	{ bits("0101 010s sssR dddd"), "OR",     "rs,rd" },
	{ bits("0101 011s sssR dddd"), "CLR",    "rd", 0, SAME_REGS },
	{ bits("0101 011s sssR dddd"), "XOR",    "rs,rd" },
	{ bits("0101 100s sssR dddd"), "DIVS",   "rs,rd" },
	{ bits("0101 101s sssR dddd"), "DIVU",   "rs,rd" },
	{ bits("0101 110s sssR dddd"), "MPYS",   "rs,rd" },
	{ bits("0101 111s sssR dddd"), "MPYU",   "rs,rd" },
	{ bits("0110 000s sssR dddd"), "SLA",    "rs,rd" },
	{ bits("0110 001s sssR dddd"), "SLL",    "rs,rd" },
	{ bits("0110 010s sssR dddd"), "SRA",    "rs,rd" },
	{ bits("0110 011s sssR dddd"), "SRL",    "rs,rd" },
	{ bits("0110 100s sssR dddd"), "RL",     "rs,rd" },
	{ bits("0110 101s sssR dddd"), "LMO",    "rs,rd" },
	{ bits("0110 110s sssR dddd"), "MODS",   "rs,rd" },
	{ bits("0110 111s sssR dddd"), "MODU",   "rs,rd" },

	// 8000-BDFF, D000-D7FF: field and byte moves
	{ bits("1000 00Fs sssR dddd"), "MOVE",   "rs,*rd,f" },
	{ bits("1000 01Fs sssR dddd"), "MOVE",   "*rs,rd,f" },
	{ bits("1000 10Fs sssR dddd"), "MOVE",   "*rs,*rd,f" },
	{ bits("1000 110s sssR dddd"), "MOVB",   "rs,*rd" },
	{ bits("1000 111s sssR dddd"), "MOVB",   "*rs,rd" },
	{ bits("1001 00Fs sssR dddd"), "MOVE",   "rs,*rd+,f" },
	{ bits("1001 01Fs sssR dddd"), "MOVE",   "*rs+,rd,f" },
	{ bits("1001 10Fs sssR dddd"), "MOVE",   "*rs+,*rd+,f" },
	{ bits("1001 110s sssR dddd"), "MOVB",   "*rs,*rd" },
	{ bits("1010 00Fs sssR dddd"), "MOVE",   "rs,-*rd,f" },
	{ bits("1010 01Fs sssR dddd"), "MOVE",   "-*rs,rd,f" },
	{ bits("1010 10Fs sssR dddd"), "MOVE",   "-*rs,-*rd,f" },
	{ bits("1010 110s sssR dddd"), "MOVB",   "rs,*rd(w)" },
	{ bits("1010 111s sssR dddd"), "MOVB",   "*rs(w),rd" },
	{ bits("1011 00Fs sssR dddd"), "MOVE",   "rs,*rd(w),f" },
	{ bits("1011 01Fs sssR dddd"), "MOVE",   "*rs(w),rd,f" },
	{ bits("1011 10Fs sssR dddd"), "MOVE",   "*rs(w),*rd(w),f" },
	{ bits("1011 110s sssR dddd"), "MOVB",   "*rs(w),*rd(w)" },
	{ bits("1101 00Fs sssR dddd"), "MOVE",   "*rs(w),*rd+,f" },
	{ bits("1101 01F0 000R dddd"), "MOVE",   "@l,*rd+,f" },
	{ bits("1101 01F1 000R dddd"), "EXGF",   "rd,f" },

	// C000-CFFF: the displacement byte 00h announces a word displacement, 80h an absolute address
	{ bits("1100 cccc 0000 0000"), "JR",     "rel16", 0, JUMP },
	{ bits("1100 cccc 1000 0000"), "JA",     "l", 0, JUMP },
	{ bits("1100 cccc dddd dddd"), "JR",     "rel8", 0, JUMP },

	// DF00-FDFF: LINE, XY and pixel instructions
	{ bits("1101 1111 000? ????"), "LINE",   "0" },
	{ bits("1101 1111 100? ????"), "LINE",   "1" },
	{ bits("1110 000s sssR dddd"), "ADDXY",  "rs,rd" },
	{ bits("1110 001s sssR dddd"), "SUBXY",  "rs,rd" },
	{ bits("1110 010s sssR dddd"), "CMPXY",  "rs,rd" },
	{ bits("1110 011s sssR dddd"), "CPW",    "rs,rd" },
	{ bits("1110 100s sssR dddd"), "CVXYL",  "rs,rd" },
	{ bits("1110 110s sssR dddd"), "MOVX",   "rs,rd" },
	{ bits("1110 111s sssR dddd"), "MOVY",   "rs,rd" },
	{ bits("1111 000s sssR dddd"), "PIXT",   "rs,*rd,XY" },
	{ bits("1111 001s sssR dddd"), "PIXT",   "*rs,XY,rd" },
	{ bits("1111 010s sssR dddd"), "PIXT",   "*rs,XY,*rd,XY" },
	{ bits("1111 011s sssR dddd"), "DRAV",   "rs,rd" },
	{ bits("1111 100s sssR dddd"), "PIXT",   "rs,*rd" },
	{ bits("1111 101s sssR dddd"), "PIXT",   "*rs,rd" },
	{ bits("1111 110s sssR dddd"), "PIXT",   "*rs,*rd" },

	// TMS34020 additions
	{ bits("0000 0000 010? ????"), "IDLE",   "", 0, PLAIN, ONLY_34020 },
	{ bits("0000 0000 100? ????"), "MWAIT",  "", 0, PLAIN, ONLY_34020 },
	{ bits("0000 0000 111? ??SD"), "BLMOVE", "bit1,bit0", 0, PLAIN, ONLY_34020 },
	{ bits("0000 0010 010? ????"), "SETCSP", "", 0, PLAIN, ONLY_34020 },
	{ bits("0000 0010 011? ????"), "SETCDP", "", 0, PLAIN, ONLY_34020 },
	{ bits("0000 0010 100R dddd"), "RPIX",   "rd", 0, PLAIN, ONLY_34020 },
	{ bits("0000 0010 101R dddd"), "EXGPS",  "rd", 0, PLAIN, ONLY_34020 },
	{ bits("0000 0010 110R dddd"), "GETPS",  "rd", 0, PLAIN, ONLY_34020 },
	{ bits("0000 0010 111? ????"), "SETCMP", "", 0, PLAIN, ONLY_34020 },
	{ bits("0000 0110 000? ????"), "CEXEC",  "ps,pid,pcmd", 0, PLAIN, ONLY_34020 },
	{ bits("0000 0110 001R dddd"), "CMOVGC", "rd,pid,pcmd", 0, PLAIN, ONLY_34020 },
	{ bits("0000 0110 010R dddd"), "CMOVGC", "rd,pn,ps,pid,pcmd", 0, PLAIN, ONLY_34020 },
	{ bits("0000 0110 011R dddd"), "CMOVCG", "rd,pn,ps,pid,pcmd", 0, PLAIN, ONLY_34020 },
	{ bits("0000 0110 100N NNNN"), "CMOVMC", "*pn+,oc5,ps,pid,pcmd", 0, PLAIN, ONLY_34020 },
	{ bits("0000 0110 101R dddd"), "CMOVCM", "*rd+,pc5,ps,pid,pcmd", 0, PLAIN, ONLY_34020 },
	{ bits("0000 0110 110R dddd"), "CMOVCM", "*-rd,pc5,ps,pid,pcmd", 0, PLAIN, ONLY_34020 },
	{ bits("0000 0110 111R dddd"), "CMOVMC", "*pn+,rd,ps,pid,pcmd", 0, PLAIN, ONLY_34020 },
	{ bits("0000 1000 000? ????"), "TRAPL",  "", dasm::STEP_OVER, PLAIN, ONLY_34020 },
	{ bits("0000 1000 001N NNNN"), "CMOVMC", "*-pn,oc5,ps,pid,pcmd", 0, PLAIN, ONLY_34020 },
	{ bits("0000 1000 010? ????"), "VBLT",   "B,L", 0, PLAIN, ONLY_34020 },
	{ bits("0000 1000 011? ????"), "RETM",   "", dasm::STEP_OUT, PLAIN, ONLY_34020 },
	{ bits("0000 1000 111? ????"), "CLIP",   "", 0, PLAIN, ONLY_34020 },
	{ bits("0000 1010 000? ????"), "VLCOL",  "", 0, PLAIN, ONLY_34020 },
	{ bits("0000 1010 001? ????"), "PFILL",  "XY", 0, PLAIN, ONLY_34020 },
	{ bits("0000 1010 010? ????"), "VFILL",  "L", 0, PLAIN, ONLY_34020 },
	{ bits("0000 1010 011R dddd"), "CVMXYL", "rd", 0, PLAIN, ONLY_34020 },
	{ bits("0000 1010 100R dddd"), "CVDXYL", "rd", 0, PLAIN, ONLY_34020 },
	{ bits("0000 1010 101? ????"), "FPIXEQ", "", 0, PLAIN, ONLY_34020 },
	{ bits("0000 1010 110? ????"), "FPIXNE", "", 0, PLAIN, ONLY_34020 },
	{ bits("0000 1100 000R dddd"), "ADDXYI", "l,rd", 0, PLAIN, ONLY_34020 },
	{ bits("0000 1100 010? ????"), "LINIT",  "", 0, PLAIN, ONLY_34020 },
	{ bits("0000 1110 000? ????"), "PIXBLT", "L,M,L", dasm::STEP_OVER, PLAIN, ONLY_34020 },
	{ bits("0000 1110 111? ????"), "TFILL",  "XY", dasm::STEP_OVER, PLAIN, ONLY_34020 },
	{ bits("0011 01KK KKKR dddd"), "CMPK",   "k32,rd", 0, PLAIN, ONLY_34020 },
	{ bits("0111 101s sssR dddd"), "RMO",    "rs,rd", 0, PLAIN, ONLY_34020 },
	{ bits("0111 111s sssR dddd"), "SWAPF",  "*rs,rd,0", 0, PLAIN, ONLY_34020 },
	{ bits("1101 100w wwww wwwC"), "CEXEC",  "cexec_w", 0, PLAIN, ONLY_34020 },
	{ bits("1101 1110 000? ????"), "FLINE",  " 0", 0, PLAIN, ONLY_34020 },
	{ bits("1101 1110 100? ????"), "FLINE",  " 1", 0, PLAIN, ONLY_34020 },
	{ bits("1110 101s sssR dddd"), "CVSXYL", "rs,rd", 0, PLAIN, ONLY_34020 },

	// Undefined words. The 0E00 block keeps the step-over of its graphics instructions.
	{ bits("0000 1110 ???? ????"), "DW",     "op", dasm::STEP_OVER },
	{ bits("???? ???? ???? ????"), "DW",     "op" },
};
// clang-format on

constexpr size_t FORM_COUNT = sizeof(s_forms) / sizeof(s_forms[0]);
static_assert(FORM_COUNT < 256, "form index must fit a byte");

bool same_regs(u16 opcode) { return BIT(opcode, 5, 4) == BIT(opcode, 0, 4); }

// The form of every opcode word for one processor model.
using form_index = std::array<u8, 0x10000>;

form_index build_index(bool is_34020)
{
	form_index index{};
	std::array<bool, 0x10000> taken{};
	for (size_t f = 0; f < FORM_COUNT; ++f)
	{
		const form &row = s_forms[f];
		if (row.models == ONLY_34020 && !is_34020)
			continue;
		// Walk every opcode with the fixed bits of the row: the subsets of its free bits.
		const u16 free = u16(~row.pattern.mask);
		u16 sub = 0;
		do
		{
			const u16 opcode = u16(row.pattern.value | sub);
			if (!taken[opcode] && (row.kind != SAME_REGS || same_regs(opcode)))
			{
				taken[opcode] = true;
				index[opcode] = u8(f);
			}
			sub = u16((sub - free) & free);
		} while (sub != 0);
	}
	for (bool t : taken)
		if (!t)
			throw std::logic_error("opcode without a form");
	return index;
}

const form_index &index_for(bool is_34020)
{
	static const form_index s_34010 = build_index(false);
	static const form_index s_34020 = build_index(true);
	return is_34020 ? s_34020 : s_34010;
}

constexpr const char *s_condition[16] = {
	"  ", "P ", "LS", "HI", "LT", "GE", "LE", "GT", "C ", "NC", "EQ", "NE", "V ", "NV", "N ", "NN"
};

enum token_id : u8
{
	T_RS, T_RD, T_RX, T_F, T_W, T_L, T_NW, T_NL, T_K, T_K32, T_KBIT, T_KSHR, T_N, T_NZ, T_FS, T_FE,
	T_REL8, T_REL16, T_DSJS, T_MMTM_LIST, T_MMFM_LIST, T_OP, T_BIT1, T_BIT0,
	T_PN, T_PC5, T_PS, T_PID, T_PCMD, T_OC5, T_CEXEC_W,
};

struct token
{
	const char *name;
	token_id id;
};

constexpr token s_tokens[] = {
	{ "rs", T_RS }, { "rd", T_RD }, { "rx", T_RX }, { "f", T_F }, { "w", T_W }, { "l", T_L },
	{ "nw", T_NW }, { "nl", T_NL }, { "k", T_K }, { "k32", T_K32 }, { "kbit", T_KBIT },
	{ "kshr", T_KSHR }, { "n", T_N }, { "nz", T_NZ }, { "fs", T_FS }, { "fe", T_FE },
	{ "rel8", T_REL8 }, { "rel16", T_REL16 }, { "dsjs", T_DSJS }, { "mmtm_list", T_MMTM_LIST },
	{ "mmfm_list", T_MMFM_LIST }, { "op", T_OP }, { "bit1", T_BIT1 }, { "bit0", T_BIT0 },
	{ "pn", T_PN }, { "pc5", T_PC5 }, { "ps", T_PS }, { "pid", T_PID }, { "pcmd", T_PCMD },
	{ "oc5", T_OC5 }, { "cexec_w", T_CEXEC_W },
};

// The longest token spelled at text, if any; tokens need no separator between them.
const token *match_token(const char *text)
{
	const token *best = nullptr;
	size_t best_length = 0;
	for (const token &t : s_tokens)
	{
		const size_t length = std::strlen(t.name);
		if (length > best_length && std::strncmp(text, t.name, length) == 0)
		{
			best = &t;
			best_length = length;
		}
	}
	return best;
}

} // namespace

// Reads the extension words behind the opcode in order and counts the instruction's length.
class tms34010_disassembler::operand_reader
{
public:
	operand_reader(const data_buffer &params, offs_t pc) : m_params(params), m_pos(pc + 16) {}

	u16 word()
	{
		const u16 value = m_params.r16(m_pos);
		advance(16);
		return value;
	}

	u32 longword()
	{
		const u32 value = m_params.r32(m_pos);
		advance(32);
		return value;
	}

	// The coprocessor word, shared by every field printed from it.
	u32 coprocessor_word()
	{
		if (!m_coprocessor)
			m_coprocessor = longword();
		return *m_coprocessor;
	}

	offs_t position() const { return m_pos; }
	u32 length() const { return m_length; }

private:
	void advance(u32 width)
	{
		m_pos += width;
		m_length += width;
	}

	const data_buffer &m_params;
	offs_t m_pos;
	u32 m_length = 16;
	std::optional<u32> m_coprocessor;
};

tms34010_disassembler::tms34010_disassembler(bool is_34020) : m_is_34020(is_34020)
{
	index_for(is_34020); // build the table now rather than inside the first disassembly
}

void tms34010_disassembler::print_register(std::string &out, u8 file, u16 number) const
{
	if (number == 15)
		out += "SP";
	else
		out += string_format("%c%d", file, int(number));
}

void tms34010_disassembler::print_register_list(std::string &out, u16 mask, bool from_top) const
{
	bool present[16];
	for (int i = 0; i < 16; ++i)
		present[i] = BIT(mask, from_top ? 15 - i : i) != 0;
	for (int first = 0; first < 16; ++first)
	{
		if (!present[first])
			continue;
		int last = first;
		while (last < 15 && present[last + 1])
			++last;
		out += ',';
		print_register(out, rf, u16(first));
		if (last > first)
		{
			out += last == first + 1 ? ',' : '-';
			print_register(out, rf, u16(last));
		}
		first = last;
	}
}

void tms34010_disassembler::print_operands(std::string &out, const char *operands, offs_t pc, operand_reader &reader) const
{
	const u16 k = BIT(op, 5, 5);
	for (const char *p = operands; *p;)
	{
		const token *t = (*p >= 'a' && *p <= 'z') ? match_token(p) : nullptr;
		if (!t)
		{
			out += *p++;
			continue;
		}
		p += std::strlen(t->name);
		switch (t->id)
		{
		case T_RS: print_register(out, rf, rs); break;
		case T_RD: print_register(out, rf, rd); break;
		case T_RX: print_register(out, rf == 'A' ? 'B' : 'A', rd); break;
		case T_F: out += char('0' + BIT(op, 9)); break;
		case T_W: out += string_format("%Xh", unsigned(reader.word())); break;
		case T_L: out += string_format("%Xh", unsigned(reader.longword())); break;
		case T_NW: out += string_format("%Xh", unsigned(u16(~reader.word()))); break;
		case T_NL: out += string_format("%Xh", unsigned(~reader.longword())); break;
		case T_K: out += string_format("%Xh", unsigned(k)); break;
		case T_K32: out += string_format("%Xh", unsigned(k ? k : 32)); break;
		case T_KBIT: out += string_format("%Xh", unsigned(~k & 0x1F)); break;
		case T_KSHR: out += string_format("%Xh", unsigned((32 - k) & 0xFF)); break;
		case T_N: out += string_format("%Xh", unsigned(op & 0x1F)); break;
		case T_NZ:
			if (op & 0x1F)
				out += string_format("%Xh", unsigned(op & 0x1F));
			break;
		case T_FS: out += string_format("%Xh", unsigned((op & 0x1F) ? (op & 0x1F) : 32)); break;
		case T_FE: out += string_format("%X", unsigned(BIT(op, 5))); break;
		case T_REL8:
			out += string_format("%Xh", unsigned(pc + 16 + u32(s32(s8(op & 0xFF)) * 16)));
			break;
		case T_REL16:
		{
			const s16 words = s16(reader.word());
			out += string_format("%Xh", unsigned(reader.position() + u32(s32(words) * 16)));
			break;
		}
		case T_DSJS:
		{
			const u32 distance = u32(k) * 16;
			out += string_format("%Xh", unsigned(BIT(op, 10) ? pc + 16 - distance : pc + 16 + distance));
			break;
		}
		case T_MMTM_LIST: print_register_list(out, reader.word(), true); break;
		case T_MMFM_LIST: print_register_list(out, reader.word(), false); break;
		case T_OP: out += string_format("%04Xh", unsigned(op)); break;
		case T_BIT1: out += string_format("%d", int(BIT(op, 1))); break;
		case T_BIT0: out += string_format("%d", int(BIT(op, 0))); break;
		case T_PN:
		{
			const u32 p = reader.coprocessor_word();
			print_register(out, BIT(p, 4) ? 'B' : 'A', u16(p & 0xF));
			break;
		}
		case T_PC5: out += string_format("%d", int(reader.coprocessor_word() & 0x1F)); break;
		case T_PS: out += string_format("%d", int(BIT(reader.coprocessor_word(), 7))); break;
		case T_PID: out += string_format("%06X", unsigned(BIT(reader.coprocessor_word(), 8, 21))); break;
		case T_PCMD: out += string_format("%d", int(reader.coprocessor_word() >> 29)); break;
		case T_OC5: out += string_format("%d", int(op & 0x1F)); break;
		case T_CEXEC_W:
		{
			const u32 w = reader.word();
			out += string_format("%d,%06X,%d", int(op & 1), unsigned(((op >> 1) & 0x1F) | (w << 5)), int(w >> 13));
			break;
		}
		}
	}
}

offs_t tms34010_disassembler::disassemble(std::ostream &stream, offs_t pc, const data_buffer &opcodes, const data_buffer &params)
{
	op = opcodes.r16(pc);
	rd = op & 0xF;
	rs = (op >> 5) & 0xF;
	rf = BIT(op, 4) ? 'B' : 'A';

	const form &row = s_forms[index_for(m_is_34020)[op]];
	u32 flags = row.flags;
	std::string mnemonic = row.mnemonic;
	if (row.kind == JUMP)
	{
		const unsigned condition = BIT(op, 8, 4);
		mnemonic += s_condition[condition];
		if (condition != 0)
			flags |= STEP_COND;
	}

	std::string text = string_format("%-7s", mnemonic.c_str());
	operand_reader reader(params, pc);
	print_operands(text, row.operands, pc, reader);
	stream << text;
	return reader.length() | flags | SUPPORTED;
}
