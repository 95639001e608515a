#pragma once

#include "ReportPage.h"
#include "ReportSearch.h"

#include <QDialog>
#include <QList>

#include <functional>

class TSheetWriter;

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class TReportPageView;

enum class TReportExport { Text, Pdf, Printer, Csv };

// The modal preview: the pages as the printer will print them, with print,
// open and save of prepared pages, export, zoom, find, page navigation and
// the printer's code page. Problems are told in the status line, not in boxes.
class TReportPreview : public QDialog
{
    Q_OBJECT
public:
    explicit TReportPreview(const QList<TPreparedPage> &pages, QWidget *parent = nullptr);

    void SetTitle(const QString &title) { m_title = title; }
    QString CodePage() const { return m_codePage; }
    void SetCodePage(const QString &codePage) { m_codePage = codePage; }
    // The report's data as CSV, for the CSV export; without it (or for pages
    // opened from a file, which carry no data) that export says so.
    // The spreadsheet of the report's data, CSV or .xlsx by the file's name.
    void SetSheet(std::function<void(TSheetWriter &)> sheet) { m_sheet = std::move(sheet); }

    const QList<TPreparedPage> &Pages() const { return m_pages; }
    int PageCount() const { return int(m_pages.size()); }
    int CurrentPage() const { return m_current; } // 0-based; -1 without pages
    void GoToPage(int index);

    qreal Zoom() const;
    void SetZoom(qreal zoom);

    // Moves to the next page holding `text` and marks it; false when none does.
    bool FindNext(const QString &text);

    bool OpenPrepared(const QString &path);
    bool SavePrepared(const QString &path);
    bool Export(TReportExport kind, const QString &path);
    QString StatusText() const;

private:
    QAction *AddAction(const QString &name, const QString &text, const QKeySequence &shortcut);
    void BuildToolBar(QLayout *layout);
    void ShowPages(const QList<TPreparedPage> &pages);
    void UpdatePage();
    void Tell(const QString &text);
    // Runs `work`, telling `done` or the report layer's error; false on error.
    bool Attempt(const std::function<void()> &work, const QString &done);
    void StepZoom(int direction);

    void Print();
    void Open();
    void Save();
    void ExportWithDialog(TReportExport kind);
    void PageSetup();

    QList<TPreparedPage> m_pages;
    int m_current = -1;
    QString m_title = QStringLiteral("Relatório");
    QString m_codePage;
    std::function<void(TSheetWriter &)> m_sheet;
    TReportMatch m_match;

    TReportPageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QComboBox *m_zoom = nullptr;
    QLineEdit *m_find = nullptr;
    QSpinBox *m_pageNumber = nullptr;
    QLabel *m_pageTotal = nullptr;
    QLabel *m_status = nullptr;
    QAction *m_first = nullptr;
    QAction *m_previous = nullptr;
    QAction *m_next = nullptr;
    QAction *m_last = nullptr;
};
