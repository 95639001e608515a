#pragma once

#include "ReportPage.h"
#include "ReportSearch.h"

#include <QWidget>

// One prepared page drawn as paper on a grey desk, at a zoom factor.
class TReportPageView : public QWidget
{
    Q_OBJECT
public:
    explicit TReportPageView(QWidget *parent = nullptr);

    // The page stays owned by the caller and must outlive its showing here.
    void SetPage(const TPreparedPage *page);
    void SetZoom(qreal zoom);
    qreal Zoom() const { return m_zoom; }
    void SetHighlight(const TReportMatch &match);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr int kDesk = 16; // grey border around the paper, in pixels

    const TPreparedPage *m_page = nullptr;
    qreal m_zoom = 1.0;
    TReportMatch m_highlight;
};
