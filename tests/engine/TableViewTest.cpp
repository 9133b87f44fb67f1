// Table views: cells from a data source, reuse, sizes per index, scrolling and touched
// cells under a screen that swallows every touch.
#include <gtest/gtest.h>

#include <functional>

#include "UiTestSupport.h"
#include "engine/core/Layer.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Button.h"

using eng::Size;
using eng::TableView;
using eng::TableViewCell;
using eng::Vec2;

namespace {

using Strings = std::vector<std::string>;

// Cells of the given heights (100 wide), reusing what the table offers.
class Rows : public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    std::vector<float> heights;
    int created = 0;
    int reused = 0;
    Strings* journal = nullptr;
    std::function<void(TableViewCell*, int)> decorate;

    Size tableCellSizeForIndex(TableView*, int idx) override { return {100, heights.at(static_cast<size_t>(idx))}; }
    int numberOfCellsInTableView(TableView*) override { return static_cast<int>(heights.size()); }
    TableViewCell* tableCellAtIndex(TableView* table, int idx) override {
        TableViewCell* cell = table->dequeueCell();
        if (cell) {
            ++reused;
            cell->removeAllChildren();
        } else {
            ++created;
            cell = TableViewCell::create();
        }
        if (decorate) decorate(cell, idx);
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override {
        if (journal) journal->push_back("touched " + std::to_string(cell->getIdx()));
    }
};

// A data source that answers one size for all cells.
class SameSize : public eng::TableViewDataSource {
public:
    Size cellSizeForTable(TableView*) override { return {50, 40}; }
    int numberOfCellsInTableView(TableView*) override { return 3; }
    TableViewCell* tableCellAtIndex(TableView*, int) override { return TableViewCell::create(); }
};

class TableViewTest : public UiTest {
protected:
    // A 100 x 250 table at (50, 100), filled with ten cells of 100.
    TableView* addTable(eng::Node* parent) {
        rows_.heights.assign(10, 100);
        TableView* table = TableView::create(&rows_, {100, 250});
        table->setDelegate(&rows_);
        table->setPosition({50, 100});
        parent->addChild(table);
        return table;
    }

    std::vector<int> shown(TableView* table) const {
        std::vector<int> out;
        for (int i = 0; i < table->numberOfCells(); ++i) {
            if (TableViewCell* cell = table->cellAtIndex(i)) {
                EXPECT_EQ(cell->getIdx(), i);
                out.push_back(i);
            }
        }
        return out;
    }

    Rows rows_;
};

TEST_F(TableViewTest, FillsTopDownAndReusesCellsThatScrollOut) {
    TableView* table = addTable(scene());  // loads on entering the scene
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -750));
    EXPECT_EQ(shown(table), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 900));  // index 0 on top
    EXPECT_EQ(table->cellAtIndex(2)->getPosition(), Vec2(0, 700));

    table->setContentOffset({0, -650});  // scrolled down by one cell
    EXPECT_EQ(shown(table), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(rows_.created, 3);
    EXPECT_EQ(rows_.reused, 1) << "cell 0 came back as cell 3";
    EXPECT_EQ(table->cellAtIndex(0), nullptr);

    table->setContentOffset({0, 400});  // clamped to the bottom
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(shown(table), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(rows_.created, 3);
    table->setContentOffset({0, -5000});
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -750));
}

TEST_F(TableViewTest, SizesAreAskedPerIndexWithOneSizeForAllByDefault) {
    rows_.heights = {50, 150, 30, 200, 80};
    TableView* table = TableView::create(&rows_, {100, 210});
    table->reloadData();
    // 510 high: 50 | 150 | 30 show, the 200-high cell starts at 230 from the top.
    EXPECT_EQ(table->getContainer()->getContentSize(), Size(100, 510));
    EXPECT_EQ(shown(table), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(table->cellAtIndex(1)->getPosition(), Vec2(0, 310));
    table->setContentOffset({0, -280});  // the window ends where cell 3 begins
    EXPECT_EQ(shown(table), (std::vector<int>{0, 1, 2}));
    table->setContentOffset({0, -279});
    EXPECT_EQ(shown(table), (std::vector<int>{0, 1, 2, 3}));

    SameSize same;
    TableView* uniform = TableView::create(&same, {50, 200});
    uniform->reloadData();
    EXPECT_EQ(uniform->getContainer()->getContentSize(), Size(50, 200));  // never below the view
    EXPECT_EQ(uniform->cellAtIndex(2)->getPosition(), Vec2(0, 80));
}

TEST_F(TableViewTest, ReloadRecyclesEveryCellAndKeepsTheScrolledDistance) {
    TableView* table = addTable(scene());
    table->setContentOffset({0, -550});  // 200 from the top
    ASSERT_EQ(shown(table), (std::vector<int>{2, 3, 4}));
    rows_.created = rows_.reused = 0;
    rows_.heights.resize(6);
    table->reloadData();
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -150));
    EXPECT_EQ(shown(table), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(rows_.created, 0);
    EXPECT_EQ(rows_.reused, 3);

    rows_.heights.resize(1);
    table->reloadData();
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(shown(table), (std::vector<int>{0}));
    EXPECT_EQ(table->dequeueCell()->getIdx(), TableViewCell::kNoIndex);
}

TEST_F(TableViewTest, TouchedCellIsReportedUnderAScreenThatSwallowsEveryTouch) {
    // The store's arrangement: a screen whose own listener claims and swallows every
    // touch, with the table as its child, in front of that listener.
    addCatcher(scene(), "map", 0, false);
    eng::Layer* screen = eng::Layer::create();
    scene()->addChild(screen, 5);
    eng::TouchListener* swallowing = eng::TouchListener::create();
    swallowing->setSwallowTouches(true);
    swallowing->onTouchBegan = [this](eng::Touch* touch, eng::Event*) {
        seen_.push_back("screen.began x=" + std::to_string(static_cast<int>(touch->getLocation().x)));
        return true;
    };
    events().addListener(swallowing, screen);
    TableView* table = addTable(screen);
    rows_.journal = &seen_;

    tap({80, 300});  // 50 below the view's top at 350: cell 0
    EXPECT_EQ(seen_, (Strings{"screen.began x=80", "touched 0"}));

    seen_.clear();
    tap({120, 110});  // 10 above the view's bottom: cell 2
    EXPECT_EQ(seen_, (Strings{"screen.began x=120", "touched 2"}));

    // A drag scrolls and touches nothing.
    seen_.clear();
    drag({80, 150}, {80, 250});
    EXPECT_EQ(seen_, (Strings{"screen.began x=80"}));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -650)) << "the content follows the drag";

    // Outside the view only the screen hears it; the map beneath never does.
    seen_.clear();
    tap({300, 300});
    EXPECT_EQ(seen_, (Strings{"screen.began x=300"}));

    // A small wobble is still a tap.
    table->setContentOffset({0, -750});
    seen_.clear();
    events().touchBegan(0, {80, 300});
    events().touchMoved(0, {84, 306});
    events().touchEnded(0, {84, 306});
    EXPECT_EQ(seen_, (Strings{"screen.began x=80", "touched 0"}));
}

TEST_F(TableViewTest, ButtonsInCellsTakeTheirTapsOnlyWhereTheyShow) {
    int clicks = 0;
    rows_.decorate = [&](TableViewCell* cell, int) {
        auto* button = eng::ui::Button::create();
        button->setIgnoreContentAdaptWithSize(false);
        button->setContentSize({100, 100});
        button->setPosition({50, 50});
        button->addClickEventListener([&](eng::Ref*) { ++clicks; });
        cell->addChild(button);
    };
    rows_.journal = &seen_;
    addTable(scene());

    tap({100, 300});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(seen_.empty()) << "the button swallowed the tap";
    // Cell 2 reaches 50 below the view; that part is not there to be touched.
    tap({100, 90});
    EXPECT_EQ(clicks, 1);
}

TEST_F(TableViewTest, BadAnswersFromTheDataSourceAreLogged) {
    class Broken : public eng::TableViewDataSource {
    public:
        int count = -3;
        Size tableCellSizeForIndex(TableView*, int idx) override { return {10, idx == 0 ? -5.0f : 20.0f}; }
        int numberOfCellsInTableView(TableView*) override { return count; }
        TableViewCell* tableCellAtIndex(TableView* table, int idx) override {
            table->reloadData();  // from inside: refused
            return idx == 1 ? nullptr : TableViewCell::create();
        }
    } broken;
    TableView* table = TableView::create(&broken, {10, 100});
    table->reloadData();
    EXPECT_EQ(table->numberOfCells(), 0);
    EXPECT_TRUE(logged("negative cell count -3"));

    broken.count = 3;
    table->reloadData();
    EXPECT_TRUE(logged("cell heights below 0 taken as 0"));
    EXPECT_TRUE(logged("gave no cell for index 1"));
    EXPECT_TRUE(logged("reloadData: asked while a cell is being supplied"));
    EXPECT_EQ(table->cellAtIndex(1), nullptr);
    ASSERT_NE(table->cellAtIndex(2), nullptr);
    EXPECT_EQ(table->cellAtIndex(2)->getPosition(), Vec2(0, 60));
}

}  // namespace
