// The lines around the renumbered ones. The pass itself is a template in the header, so that the tool's own
// streams and report, final classes, are called per line without a virtual call.
#include "ide/renumber.h"

#include "ide/integer_text.h"
#include "ide/keep_sections.h"

void writeProcessedHeader(LineSink& processed, std::string_view inputName)
{
    writeProcessedComments(processed, inputName);
    processed.putLine("objs");
}

void writeProcessedEnd(LineSink& processed) { processed.putLine("end"); }
