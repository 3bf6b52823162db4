#pragma once
// What the area actions ask of the preview: redrawing areas and whether
// table areas may be edited. The preview implements it once it paints
// areas; until then the window uses the stand-in below.
class IAreaPreview {
public:
    virtual ~IAreaPreview() = default;
    // 1-based page.
    virtual void RefreshPageRect(long page) = 0;
    virtual void RefreshAllPageRect() = 0;
    virtual void refreshAllGridRect() = 0;
    virtual bool canModifyTableGrid() const = 0;
    virtual void showCannotModifyTableGrid() = 0;
};

// Draws nothing and allows editing.
class CStandInAreaPreview : public IAreaPreview {
public:
    void RefreshPageRect(long) override {}
    void RefreshAllPageRect() override { ++m_allPageRefreshes; }
    void refreshAllGridRect() override {}
    bool canModifyTableGrid() const override { return true; }
    void showCannotModifyTableGrid() override {}
    int allPageRefreshes() const { return m_allPageRefreshes; }

private:
    int m_allPageRefreshes = 0;
};
