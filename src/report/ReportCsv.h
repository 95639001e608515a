#pragma once

class TReport;
class TSheetWriter;

// A report's data as a spreadsheet: one line per row of the master band's
// data set, one column for each field its cells print, left to right, named
// by the page header's label above the cell (the field's name where there is
// none). Values raw, as the writer takes them, not as the cell formats them.
class TReportCsv
{
public:
    // Throws EReportError when the design has no master band or its data set
    // or a column of it was not supplied, or the writer refused a line.
    static void Write(const TReport &report, TSheetWriter &sheet);
};
