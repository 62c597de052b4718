/*
 * Describes the BIFF8 built-in functions for formula reading and writing: name, argument counts,
 * volatility, result class and argument classes. kFunctions lists only the ids that exist.
 * BuildTable expands it once into a dense table indexed by id, with placeholder names for the
 * missing ids, and CellFunctionTable keeps that table in a function-local static. Entry
 * range-checks an id before indexing. FindFunction searches by name, GetParamType gives an
 * argument's expected class, and ReadFunc and ReadFuncVar decode the two kinds of function-call
 * token from formula bytes.
 */
#include "xlsAdapter/formula/CellFunctionTable.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsBuffer.h"

#include <algorithm>

namespace foliant {
namespace {

// One row of the source list, copied into a TCellFunctionData by BuildTable.
struct FunctionEntry {
  // Used directly as the table index, so every Id must be below kFunctionCount.
  std::int32_t Id;
  std::string_view Name;
  // Fewest arguments, for example 0 for COUNT and 1 for AVERAGE.
  std::int32_t MinArgs;
  // Most arguments, 30 for the open-ended functions.
  std::int32_t MaxArgs;
  // One letter per argument: V value, R reference, A array; "-" marks a function without
  // arguments. The last letter also covers every later argument, so NPV's "VR" means a value and
  // then references.
  std::string_view ParamTypes;
  // 1 marks a volatile function, such as RAND, NOW, OFFSET, CELL, INDIRECT and TODAY.
  std::uint8_t Volatile;
  // Result class: for example IF, INDEX, CHOOSE, OFFSET and INDIRECT return references, and
  // LINEST, TRANSPOSE and MMULT return arrays.
  TFormulaClass Returns;
};

// The functions of BIFF8 (MS-XLS, "Ftab"), in id order.
constexpr FunctionEntry kFunctions[] = {
    {0, "COUNT", 0, 30, "R", 0, TFormulaClass::Value},
    {1, "IF", 2, 3, "VRR", 0, TFormulaClass::Reference},
    {2, "ISNA", 1, 1, "V", 0, TFormulaClass::Value},
    {3, "ISERROR", 1, 1, "V", 0, TFormulaClass::Value},
    {4, "SUM", 0, 30, "R", 0, TFormulaClass::Value},
    {5, "AVERAGE", 1, 30, "R", 0, TFormulaClass::Value},
    {6, "MIN", 1, 30, "R", 0, TFormulaClass::Value},
    {7, "MAX", 1, 30, "R", 0, TFormulaClass::Value},
    {8, "ROW", 0, 1, "R", 0, TFormulaClass::Value},
    {9, "COLUMN", 0, 1, "R", 0, TFormulaClass::Value},
    {10, "NA", 0, 0, "-", 0, TFormulaClass::Value},
    {11, "NPV", 2, 30, "VR", 0, TFormulaClass::Value},
    {12, "STDEV", 1, 30, "R", 0, TFormulaClass::Value},
    {13, "DOLLAR", 1, 2, "VV", 0, TFormulaClass::Value},
    {14, "FIXED", 1, 3, "VVV", 0, TFormulaClass::Value},
    {15, "SIN", 1, 1, "V", 0, TFormulaClass::Value},
    {16, "COS", 1, 1, "V", 0, TFormulaClass::Value},
    {17, "TAN", 1, 1, "V", 0, TFormulaClass::Value},
    {18, "ATAN", 1, 1, "V", 0, TFormulaClass::Value},
    {19, "PI", 0, 0, "-", 0, TFormulaClass::Value},
    {20, "SQRT", 1, 1, "V", 0, TFormulaClass::Value},
    {21, "EXP", 1, 1, "V", 0, TFormulaClass::Value},
    {22, "LN", 1, 1, "V", 0, TFormulaClass::Value},
    {23, "LOG10", 1, 1, "V", 0, TFormulaClass::Value},
    {24, "ABS", 1, 1, "V", 0, TFormulaClass::Value},
    {25, "INT", 1, 1, "V", 0, TFormulaClass::Value},
    {26, "SIGN", 1, 1, "V", 0, TFormulaClass::Value},
    {27, "ROUND", 2, 2, "VV", 0, TFormulaClass::Value},
    {28, "LOOKUP", 2, 3, "VRR", 0, TFormulaClass::Value},
    {29, "INDEX", 2, 4, "RVVV", 0, TFormulaClass::Reference},
    {30, "REPT", 2, 2, "VV", 0, TFormulaClass::Value},
    {31, "MID", 3, 3, "VVV", 0, TFormulaClass::Value},
    {32, "LEN", 1, 1, "V", 0, TFormulaClass::Value},
    {33, "VALUE", 1, 1, "V", 0, TFormulaClass::Value},
    {34, "TRUE", 0, 0, "-", 0, TFormulaClass::Value},
    {35, "FALSE", 0, 0, "-", 0, TFormulaClass::Value},
    {36, "AND", 1, 30, "R", 0, TFormulaClass::Value},
    {37, "OR", 1, 30, "R", 0, TFormulaClass::Value},
    {38, "NOT", 1, 1, "V", 0, TFormulaClass::Value},
    {39, "MOD", 2, 2, "VV", 0, TFormulaClass::Value},
    {40, "DCOUNT", 3, 3, "RRR", 0, TFormulaClass::Value},
    {41, "DSUM", 3, 3, "RRR", 0, TFormulaClass::Value},
    {42, "DAVERAGE", 3, 3, "RRR", 0, TFormulaClass::Value},
    {43, "DMIN", 3, 3, "RRR", 0, TFormulaClass::Value},
    {44, "DMAX", 3, 3, "RRR", 0, TFormulaClass::Value},
    {45, "DSTDEV", 3, 3, "RRR", 0, TFormulaClass::Value},
    {46, "VAR", 1, 30, "R", 0, TFormulaClass::Value},
    {47, "DVAR", 3, 3, "RRR", 0, TFormulaClass::Value},
    {48, "TEXT", 2, 2, "VV", 0, TFormulaClass::Value},
    {49, "LINEST", 1, 4, "RRVV", 0, TFormulaClass::Array},
    {50, "TREND", 1, 4, "RRRV", 0, TFormulaClass::Array},
    {51, "LOGEST", 1, 4, "RRVV", 0, TFormulaClass::Array},
    {52, "GROWTH", 1, 4, "RRRV", 0, TFormulaClass::Array},
    {56, "PV", 3, 5, "VVVVV", 0, TFormulaClass::Value},
    {57, "FV", 3, 5, "VVVVV", 0, TFormulaClass::Value},
    {58, "NPER", 3, 5, "VVVVV", 0, TFormulaClass::Value},
    {59, "PMT", 3, 5, "VVVVV", 0, TFormulaClass::Value},
    {60, "RATE", 3, 6, "VVVVVV", 0, TFormulaClass::Value},
    {61, "MIRR", 3, 3, "RVV", 0, TFormulaClass::Value},
    {62, "IRR", 1, 2, "RV", 0, TFormulaClass::Value},
    {63, "RAND", 0, 0, "-", 1, TFormulaClass::Value},
    {64, "MATCH", 2, 3, "VRR", 0, TFormulaClass::Value},
    {65, "DATE", 3, 3, "VVV", 0, TFormulaClass::Value},
    {66, "TIME", 3, 3, "VVV", 0, TFormulaClass::Value},
    {67, "DAY", 1, 1, "V", 0, TFormulaClass::Value},
    {68, "MONTH", 1, 1, "V", 0, TFormulaClass::Value},
    {69, "YEAR", 1, 1, "V", 0, TFormulaClass::Value},
    {70, "WEEKDAY", 1, 2, "VV", 0, TFormulaClass::Value},
    {71, "HOUR", 1, 1, "V", 0, TFormulaClass::Value},
    {72, "MINUTE", 1, 1, "V", 0, TFormulaClass::Value},
    {73, "SECOND", 1, 1, "V", 0, TFormulaClass::Value},
    {74, "NOW", 0, 0, "-", 1, TFormulaClass::Value},
    {75, "AREAS", 1, 1, "R", 0, TFormulaClass::Value},
    {76, "ROWS", 1, 1, "R", 0, TFormulaClass::Value},
    {77, "COLUMNS", 1, 1, "R", 0, TFormulaClass::Value},
    {78, "OFFSET", 3, 5, "RVVVV", 1, TFormulaClass::Reference},
    {82, "SEARCH", 2, 3, "VVV", 0, TFormulaClass::Value},
    {83, "TRANSPOSE", 1, 1, "A", 0, TFormulaClass::Array},
    {86, "TYPE", 1, 1, "V", 0, TFormulaClass::Value},
    {97, "ATAN2", 2, 2, "VV", 0, TFormulaClass::Value},
    {98, "ASIN", 1, 1, "V", 0, TFormulaClass::Value},
    {99, "ACOS", 1, 1, "V", 0, TFormulaClass::Value},
    {100, "CHOOSE", 2, 30, "VR", 0, TFormulaClass::Reference},
    {101, "HLOOKUP", 3, 4, "VRRV", 0, TFormulaClass::Value},
    {102, "VLOOKUP", 3, 4, "VRRV", 0, TFormulaClass::Value},
    {105, "ISREF", 1, 1, "R", 0, TFormulaClass::Value},
    {109, "LOG", 1, 2, "VV", 0, TFormulaClass::Value},
    {111, "CHAR", 1, 1, "V", 0, TFormulaClass::Value},
    {112, "LOWER", 1, 1, "V", 0, TFormulaClass::Value},
    {113, "UPPER", 1, 1, "V", 0, TFormulaClass::Value},
    {114, "PROPER", 1, 1, "V", 0, TFormulaClass::Value},
    {115, "LEFT", 1, 2, "VV", 0, TFormulaClass::Value},
    {116, "RIGHT", 1, 2, "VV", 0, TFormulaClass::Value},
    {117, "EXACT", 2, 2, "VV", 0, TFormulaClass::Value},
    {118, "TRIM", 1, 1, "V", 0, TFormulaClass::Value},
    {119, "REPLACE", 4, 4, "VVVV", 0, TFormulaClass::Value},
    {120, "SUBSTITUTE", 3, 4, "VVVV", 0, TFormulaClass::Value},
    {121, "CODE", 1, 1, "V", 0, TFormulaClass::Value},
    {124, "FIND", 2, 3, "VVV", 0, TFormulaClass::Value},
    {125, "CELL", 1, 2, "VR", 1, TFormulaClass::Value},
    {126, "ISERR", 1, 1, "V", 0, TFormulaClass::Value},
    {127, "ISTEXT", 1, 1, "V", 0, TFormulaClass::Value},
    {128, "ISNUMBER", 1, 1, "V", 0, TFormulaClass::Value},
    {129, "ISBLANK", 1, 1, "V", 0, TFormulaClass::Value},
    {130, "T", 1, 1, "R", 0, TFormulaClass::Value},
    {131, "N", 1, 1, "R", 0, TFormulaClass::Value},
    {140, "DATEVALUE", 1, 1, "V", 0, TFormulaClass::Value},
    {141, "TIMEVALUE", 1, 1, "V", 0, TFormulaClass::Value},
    {142, "SLN", 3, 3, "VVV", 0, TFormulaClass::Value},
    {143, "SYD", 4, 4, "VVVV", 0, TFormulaClass::Value},
    {144, "DDB", 4, 5, "VVVVV", 0, TFormulaClass::Value},
    {148, "INDIRECT", 1, 2, "VV", 1, TFormulaClass::Reference},
    {162, "CLEAN", 1, 1, "V", 0, TFormulaClass::Value},
    {163, "MDETERM", 1, 1, "A", 0, TFormulaClass::Value},
    {164, "MINVERSE", 1, 1, "A", 0, TFormulaClass::Array},
    {165, "MMULT", 2, 2, "AA", 0, TFormulaClass::Array},
    {167, "IPMT", 4, 6, "VVVVVV", 0, TFormulaClass::Value},
    {168, "PPMT", 4, 6, "VVVVVV", 0, TFormulaClass::Value},
    {169, "COUNTA", 0, 30, "R", 0, TFormulaClass::Value},
    {183, "PRODUCT", 0, 30, "R", 0, TFormulaClass::Value},
    {184, "FACT", 1, 1, "V", 0, TFormulaClass::Value},
    {189, "DPRODUCT", 3, 3, "RRR", 0, TFormulaClass::Value},
    {190, "ISNONTEXT", 1, 1, "V", 0, TFormulaClass::Value},
    {193, "STDEVP", 1, 30, "R", 0, TFormulaClass::Value},
    {194, "VARP", 1, 30, "R", 0, TFormulaClass::Value},
    {195, "DSTDEVP", 3, 3, "RRR", 0, TFormulaClass::Value},
    {196, "DVARP", 3, 3, "RRR", 0, TFormulaClass::Value},
    {197, "TRUNC", 1, 2, "VV", 0, TFormulaClass::Value},
    {198, "ISLOGICAL", 1, 1, "V", 0, TFormulaClass::Value},
    {199, "DCOUNTA", 3, 3, "RRR", 0, TFormulaClass::Value},
    {204, "USDOLLAR", 1, 2, "VV", 0, TFormulaClass::Value},
    {205, "FINDB", 2, 3, "VVV", 0, TFormulaClass::Value},
    {206, "SEARCHB", 2, 3, "VVV", 0, TFormulaClass::Value},
    {207, "REPLACEB", 4, 4, "VVVV", 0, TFormulaClass::Value},
    {208, "LEFTB", 1, 2, "VV", 0, TFormulaClass::Value},
    {209, "RIGHTB", 1, 2, "VV", 0, TFormulaClass::Value},
    {210, "MIDB", 3, 3, "VVV", 0, TFormulaClass::Value},
    {211, "LENB", 1, 1, "V", 0, TFormulaClass::Value},
    {212, "ROUNDUP", 2, 2, "VV", 0, TFormulaClass::Value},
    {213, "ROUNDDOWN", 2, 2, "VV", 0, TFormulaClass::Value},
    {214, "ASC", 1, 1, "V", 0, TFormulaClass::Value},
    {215, "DBSC", 1, 1, "V", 0, TFormulaClass::Value},
    {216, "RANK", 2, 3, "VRV", 0, TFormulaClass::Value},
    {219, "ADDRESS", 2, 5, "VVVVV", 0, TFormulaClass::Value},
    {220, "DAYS360", 2, 3, "VVV", 0, TFormulaClass::Value},
    {221, "TODAY", 0, 0, "-", 1, TFormulaClass::Value},
    {222, "VDB", 5, 7, "VVVVVVV", 0, TFormulaClass::Value},
    {227, "MEDIAN", 1, 30, "R", 0, TFormulaClass::Value},
    {228, "SUMPRODUCT", 1, 30, "A", 0, TFormulaClass::Value},
    {229, "SINH", 1, 1, "V", 0, TFormulaClass::Value},
    {230, "COSH", 1, 1, "V", 0, TFormulaClass::Value},
    {231, "TANH", 1, 1, "V", 0, TFormulaClass::Value},
    {232, "ASINH", 1, 1, "V", 0, TFormulaClass::Value},
    {233, "ACOSH", 1, 1, "V", 0, TFormulaClass::Value},
    {234, "ATANH", 1, 1, "V", 0, TFormulaClass::Value},
    {235, "DGET", 3, 3, "RRR", 0, TFormulaClass::Value},
    {244, "INFO", 1, 1, "V", 0, TFormulaClass::Value},
    {247, "DB", 4, 5, "VVVVV", 0, TFormulaClass::Value},
    {252, "FREQUENCY", 2, 2, "RR", 0, TFormulaClass::Array},
    {261, "ERROR.TYPE", 1, 1, "V", 0, TFormulaClass::Value},
    {269, "AVEDEV", 1, 30, "R", 0, TFormulaClass::Value},
    {270, "BETADIST", 3, 5, "VVVVV", 0, TFormulaClass::Value},
    {271, "GAMMALN", 1, 1, "V", 0, TFormulaClass::Value},
    {272, "BETAINV", 3, 5, "VVVVV", 0, TFormulaClass::Value},
    {273, "BINOMDIST", 4, 4, "VVVV", 0, TFormulaClass::Value},
    {274, "CHIDIST", 2, 2, "VV", 0, TFormulaClass::Value},
    {275, "CHIINV", 2, 2, "VV", 0, TFormulaClass::Value},
    {276, "COMBIN", 2, 2, "VV", 0, TFormulaClass::Value},
    {277, "CONFIDENCE", 3, 3, "VVV", 0, TFormulaClass::Value},
    {278, "CRITBINOM", 3, 3, "VVV", 0, TFormulaClass::Value},
    {279, "EVEN", 1, 1, "V", 0, TFormulaClass::Value},
    {280, "EXPONDIST", 3, 3, "VVV", 0, TFormulaClass::Value},
    {281, "FDIST", 3, 3, "VVV", 0, TFormulaClass::Value},
    {282, "FINV", 3, 3, "VVV", 0, TFormulaClass::Value},
    {283, "FISHER", 1, 1, "V", 0, TFormulaClass::Value},
    {284, "FISHERINV", 1, 1, "V", 0, TFormulaClass::Value},
    {285, "FLOOR", 2, 2, "VV", 0, TFormulaClass::Value},
    {286, "GAMMADIST", 4, 4, "VVVV", 0, TFormulaClass::Value},
    {287, "GAMMAINV", 3, 3, "VVV", 0, TFormulaClass::Value},
    {288, "CEILING", 2, 2, "VV", 0, TFormulaClass::Value},
    {289, "HYPGEOMDIST", 4, 4, "VVVV", 0, TFormulaClass::Value},
    {290, "LOGNORMDIST", 3, 3, "VVV", 0, TFormulaClass::Value},
    {291, "LOGINV", 3, 3, "VVV", 0, TFormulaClass::Value},
    {292, "NEGBINOMDIST", 3, 3, "VVV", 0, TFormulaClass::Value},
    {293, "NORMDIST", 4, 4, "VVVV", 0, TFormulaClass::Value},
    {294, "NORMSDIST", 1, 1, "V", 0, TFormulaClass::Value},
    {295, "NORMINV", 3, 3, "VVV", 0, TFormulaClass::Value},
    {296, "NORMSINV", 1, 1, "V", 0, TFormulaClass::Value},
    {297, "STANDARDIZE", 3, 3, "VVV", 0, TFormulaClass::Value},
    {298, "ODD", 1, 1, "V", 0, TFormulaClass::Value},
    {299, "PERMUT", 2, 2, "VV", 0, TFormulaClass::Value},
    {300, "POISSON", 3, 3, "VVV", 0, TFormulaClass::Value},
    {301, "TDIST", 3, 3, "VVV", 0, TFormulaClass::Value},
    {302, "WEIBULL", 4, 4, "VVVV", 0, TFormulaClass::Value},
    {303, "SUMXMY2", 2, 2, "AA", 0, TFormulaClass::Value},
    {304, "SUMX2MY2", 2, 2, "AA", 0, TFormulaClass::Value},
    {305, "SUMX2PY2", 2, 2, "AA", 0, TFormulaClass::Value},
    {306, "CHITEST", 2, 2, "AA", 0, TFormulaClass::Value},
    {307, "CORREL", 2, 2, "AA", 0, TFormulaClass::Value},
    {308, "COVAR", 2, 2, "AA", 0, TFormulaClass::Value},
    {309, "FORECAST", 3, 3, "VAA", 0, TFormulaClass::Value},
    {310, "FTEST", 2, 2, "AA", 0, TFormulaClass::Value},
    {311, "INTERCEPT", 2, 2, "AA", 0, TFormulaClass::Value},
    {312, "PEARSON", 2, 2, "AA", 0, TFormulaClass::Value},
    {313, "RSQ", 2, 2, "AA", 0, TFormulaClass::Value},
    {314, "STEYX", 2, 2, "AA", 0, TFormulaClass::Value},
    {315, "SLOPE", 2, 2, "AA", 0, TFormulaClass::Value},
    {316, "TTEST", 4, 4, "AAVV", 0, TFormulaClass::Value},
    {317, "PROB", 3, 4, "AAVV", 0, TFormulaClass::Value},
    {318, "DEVSQ", 1, 30, "R", 0, TFormulaClass::Value},
    {319, "GEOMEAN", 1, 30, "R", 0, TFormulaClass::Value},
    {320, "HARMEAN", 1, 30, "R", 0, TFormulaClass::Value},
    {321, "SUMSQ", 0, 30, "R", 0, TFormulaClass::Value},
    {322, "KURT", 1, 30, "R", 0, TFormulaClass::Value},
    {323, "SKEW", 1, 30, "R", 0, TFormulaClass::Value},
    {324, "ZTEST", 2, 3, "RVV", 0, TFormulaClass::Value},
    {325, "LARGE", 2, 2, "RV", 0, TFormulaClass::Value},
    {326, "SMALL", 2, 2, "RV", 0, TFormulaClass::Value},
    {327, "QUARTILE", 2, 2, "RV", 0, TFormulaClass::Value},
    {328, "PERCENTILE", 2, 2, "RV", 0, TFormulaClass::Value},
    {329, "PERCENTRANK", 2, 3, "RVV", 0, TFormulaClass::Value},
    {330, "MODE", 1, 30, "A", 0, TFormulaClass::Value},
    {331, "TRIMMEAN", 2, 2, "RV", 0, TFormulaClass::Value},
    {332, "TINV", 2, 2, "VV", 0, TFormulaClass::Value},
    {336, "CONCATENATE", 0, 30, "V", 0, TFormulaClass::Value},
    {337, "POWER", 2, 2, "VV", 0, TFormulaClass::Value},
    {342, "RADIANS", 1, 1, "V", 0, TFormulaClass::Value},
    {343, "DEGREES", 1, 1, "V", 0, TFormulaClass::Value},
    {344, "SUBTOTAL", 2, 30, "VR", 0, TFormulaClass::Value},
    {345, "SUMIF", 2, 3, "RVR", 0, TFormulaClass::Value},
    {346, "COUNTIF", 2, 2, "RV", 0, TFormulaClass::Value},
    {347, "COUNTBLANK", 1, 1, "R", 0, TFormulaClass::Value},
    {350, "ISPMT", 4, 4, "VVVV", 0, TFormulaClass::Value},
    {351, "DATEDIF", 3, 3, "VVV", 0, TFormulaClass::Value},
    {352, "DATESTRING", 1, 1, "V", 0, TFormulaClass::Value},
    {353, "NUMBERSTRING", 2, 2, "VV", 0, TFormulaClass::Value},
    {354, "ROMAN", 1, 2, "VV", 0, TFormulaClass::Value},
    {358, "GETPIVOTDATA", 2, 30, "V", 0, TFormulaClass::Value},
    {359, "HYPERLINK", 1, 2, "VV", 0, TFormulaClass::Value},
    {360, "PHONETIC", 1, 1, "R", 0, TFormulaClass::Value},
    {361, "AVERAGEA", 1, 30, "R", 0, TFormulaClass::Value},
    {362, "MAXA", 1, 30, "R", 0, TFormulaClass::Value},
    {363, "MINA", 1, 30, "R", 0, TFormulaClass::Value},
    {364, "STDEVPA", 1, 30, "R", 0, TFormulaClass::Value},
    {365, "VARPA", 1, 30, "R", 0, TFormulaClass::Value},
    {366, "STDEVA", 1, 30, "R", 0, TFormulaClass::Value},
    {367, "VARA", 1, 30, "R", 0, TFormulaClass::Value},
};

// Two passes. The first gives every id its own index and a placeholder name; the second overwrites
// the ids found in kFunctions. An id without a row, such as 53, keeps "NotAFunction53", and its
// other fields keep TCellFunctionData's defaults.
std::array<TCellFunctionData, kFunctionCount> BuildTable() {
  std::array<TCellFunctionData, kFunctionCount> table;
  for (std::int32_t id = 0; id < kFunctionCount; ++id) {
    // Index is set even for placeholder rows, so FindFunction can report their id.
    table[static_cast<std::size_t>(id)].Index = id;
    table[static_cast<std::size_t>(id)].Name = "NotAFunction" + std::to_string(id);
  }
  for (const FunctionEntry& f : kFunctions) {
    // The braces follow TCellFunctionData's member order: index, name, min, max, volatile, result,
    // parameter letters. Here Volatile comes before the result class, unlike in FunctionEntry.
    table[static_cast<std::size_t>(f.Id)] = {f.Id,      std::string(f.Name), f.MinArgs, f.MaxArgs,
                                             f.Volatile, f.Returns,           std::string(f.ParamTypes)};
  }
  return table;
}

// Every lookup by id goes through here, so a negative id, or one of kFunctionCount or more, raises
// PropertyIndexOutOfRange with the range 0 to kFunctionCount - 1 before any array access.
const TCellFunctionData& Entry(std::int32_t id) {
  if (id < 0 || id >= kFunctionCount) {
    RaiseXls(TXlsMessage::PropertyIndexOutOfRange,
             {std::int64_t{id}, std::string("Function name"), std::int64_t{0}, std::int64_t{kFunctionCount - 1}});
  }
  // Returns a reference into the static table, so the row stays valid for the program's lifetime.
  return CellFunctionTable()[static_cast<std::size_t>(id)];
}

} // namespace

const std::array<TCellFunctionData, kFunctionCount>& CellFunctionTable() {
  // A function-local static, built on the first call; C++ makes this initialization happen once
  // even when several threads call it.
  static const std::array<TCellFunctionData, kFunctionCount> table = BuildTable();
  return table;
}

// Scans every id in order with an exact, case-sensitive comparison and stops at the first match.
bool FindFunction(std::string_view name, std::int32_t& id) {
  for (const TCellFunctionData& entry : CellFunctionTable()) {
    // Placeholder names match too, so "NotAFunction53" gives 53 and true.
    if (entry.Name == name) {
      id = entry.Index;
      return true;
    }
  }
  // On failure id is left unchanged.
  return false;
}

TFormulaClass GetParamType(std::int32_t id, std::int32_t argIndex) {
  const std::string& types = Entry(id).ParamTypes;
  // Placeholder rows with no letters give Value for every argument.
  if (types.empty()) {
    return TFormulaClass::Value;
  }
  // A negative argIndex is treated as 0, and an index past the letters uses the last one. For SUM
  // ("R"), argument 5 gives min(5, 0) = 0, Reference. For NPV ("VR"), argument 0 is V and argument
  // 3 gives min(3, 1) = 1, R.
  const std::size_t at = std::min(static_cast<std::size_t>(std::max(argIndex, 0)), types.size() - 1);
  switch (types[at]) {
    case 'V':
    // "-" appears only in rows without arguments and is read as Value.
    case '-': return TFormulaClass::Value;
    case 'R': return TFormulaClass::Reference;
    case 'A': return TFormulaClass::Array;
    // Any other letter raises LogicalError.
    default: RaiseXls(TXlsMessage::LogicalError);
  }
}

TFunctionCall ReadFunc(std::span<const std::uint8_t> data, std::size_t position) {
  // The function id is the word right after the token byte at position.
  const TCellFunctionData& entry = Entry(GetWord(data, position + 1));
  // The argument count comes from the table's minimum, since this token stores no count.
  return {entry.MinArgCount, entry.Name, entry.MaxArgCount, false};
}

TFunctionCall ReadFuncVar(std::span<const std::uint8_t> data, std::size_t position) {
  // The argument-count byte follows the token byte; only its low 7 bits are the count.
  const std::int32_t count = GetByte(data, position + 1) & 0x7F;
  // The function id is the word after the count byte.
  const std::int32_t id = GetWord(data, position + 2);
  // Entry range-checks the id before the user-defined test below.
  const TCellFunctionData& entry = Entry(id);
  if (id == kUserDefinedFunction) {
    // For a user-defined call the stored count includes the operand that names the function, so
    // one is subtracted, the name is left empty and the flag is set.
    return {count - 1, {}, entry.MaxArgCount, true};
  }
  // Other functions use the stored count and the table's name.
  return {count, entry.Name, entry.MaxArgCount, false};
}

} // namespace foliant
