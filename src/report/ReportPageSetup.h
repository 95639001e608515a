#pragma once

// The page on the printer's character grid. Bands span the page less the left
// and right margins; lines count from the top margin down.
struct TReportPageSetup
{
    int Columns = 85;
    int Lines = 62;
    int Left = 1;
    int Right = 1;
    int Top = 0;
    int Bottom = 0;

    int BandWidth() const { return Columns - Left - Right; }
    int BodyLines() const { return Lines - Top - Bottom; }
};
