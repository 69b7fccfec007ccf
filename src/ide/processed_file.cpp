// The comment lines are the tool's own text, byte for byte, typos included: files made by earlier versions hold
// them too.
#include "processed_file.h"

void writeProcessedComments(LineSink& processed, std::string_view inputName)
{
    processed.putLine("#This item defination file created by Dorel-Vastik's IDE Vandrel Script.");
    processed.putLine("#Original File location --> ", inputName);
}

void writeProcessedHeader(LineSink& processed, std::string_view inputName)
{
    writeProcessedComments(processed, inputName);
    processed.putLine("objs");
}

void writeProcessedEnd(LineSink& processed) { processed.putLine("end"); }
