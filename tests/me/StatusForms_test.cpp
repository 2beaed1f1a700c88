// The four status forms emptied between two records: a cleared form shows the later record alone,
// with the rows it leaves out empty, the text boxes of the training and the work experience too.

#include "MeFixture.h"

#include "me/status/QX_EducationStatesView.h"
#include "me/status/QX_JobExperienceDetailView.h"
#include "me/status/QX_JobStatesView.h"
#include "me/status/QX_TrainingStatesView.h"

#include <QTextEdit>

#include <functional>
#include <memory>

namespace {

using namespace metest;

// Checks that each of the four status forms shows the record it was given and nothing from an
// earlier one. A table of cases supplies, per form, how to make it, how to fill it and how to
// reach its text box, so one loop runs the same steps on all four. The steps build on each other:
// a full record proves the rows can show text, a newly made form must be blank, and a record with
// only its times must fill the first row alone.
class StatusFormsTest : public MeTest {};

// One record with values for all four forms, each taking the fields it has rows for. The two times
// differ by day, 2015-09-01 and 2016-08-01.
QX_StatesDetailEntity fullRecord() {
    QX_StatesDetailEntity e;
    e.statusTime = QStringLiteral("2015-09-01 00:00:00");
    e.time = QStringLiteral("2016-08-01 00:00:00");
    e.name = QStringLiteral("西安交通大学");
    e.dept = QStringLiteral("软件学院");
    e.professional = QStringLiteral("软件工程");
    e.className = QStringLiteral("软件51");
    e.studentNo = QStringLiteral("2150001");
    e.postName = QStringLiteral("班长");
    e.postLevel = QStringLiteral("班级");
    e.memberId = QStringLiteral("7001");
    e.position4Name = QStringLiteral("周末班");
    e.trainContent = QStringLiteral("数据结构");
    e.companyName = QStringLiteral("蓝海科技");
    e.industry = QStringLiteral("互联网");
    e.workName = QStringLiteral("工程师");
    e.responsibilities = QStringLiteral("后端");
    e.content = QStringLiteral("上线");
    return e;
}

// One form under test. The functions work on the base type so that the loop needs no knowledge of
// the concrete form; fill and box cast back, which is valid only for a form built by the same
// case's make.
struct FormCase {
    const char *what;
    // Hands over a new form that the caller owns; the loop keeps it in a unique_ptr.
    std::function<QX_StatesFormView *()> make;
    std::function<void(QX_StatesFormView *, const QX_StatesDetailEntity &)> fill;
    // The form's own text box, if it has one.
    std::function<QTextEdit *(QX_StatesFormView *)> box;
    // How many rows, counted from the first, the full record must fill. The form may have more, as
    // the check is for at least this many.
    int rows;
};

TEST_F(StatusFormsTest, ANewFormShowsOnlyItsRecord) {
    const QRect frame(0, 64, 375, 603);
    const FormCase cases[] = {
        {"study", [&] { return new QX_EducationStatesView(frame, true); },
         [](QX_StatesFormView *f, const QX_StatesDetailEntity &e) {
             static_cast<QX_EducationStatesView *>(f)->eduDetailViewGetValueWithEntity(e);
         },
         {}, 8},
        {"training", [&] { return new QX_TrainingStatesView(frame, true); },
         [](QX_StatesFormView *f, const QX_StatesDetailEntity &e) {
             static_cast<QX_TrainingStatesView *>(f)->trainingDetailViewGetValueWithEntity(e);
         },
         [](QX_StatesFormView *f) { return static_cast<QX_TrainingStatesView *>(f)->trainContentTv(); }, 4},
        {"work", [&] { return new QX_JobStatesView(frame, true, false); },
         [](QX_StatesFormView *f, const QX_StatesDetailEntity &e) {
             static_cast<QX_JobStatesView *>(f)->jobDetailViewGetValueWithEntity(e);
         },
         {}, 7},
        {"work experience", [&] { return new QX_JobExperienceDetailView(frame, false); },
         [](QX_StatesFormView *f, const QX_StatesDetailEntity &e) {
             static_cast<QX_JobExperienceDetailView *>(f)->setEntity(e);
         },
         [](QX_StatesFormView *f) { return static_cast<QX_JobExperienceDetailView *>(f)->jobExpContentTv(); }, 1},
    };
    for (const FormCase &c : cases) {
        // Names the form in failure messages, which otherwise give only a row index.
        SCOPED_TRACE(c.what);
        std::unique_ptr<QX_StatesFormView> form(c.make());
        c.fill(form.get(), fullRecord());
        // Stops before the loop below asks for rows by tag that the form might not have.
        ASSERT_GE(form->rows().size(), c.rows);
        for (int i = 0; i < c.rows; ++i) {
            EXPECT_FALSE(form->text(QX_StatesFormView::kFirstTag + i).isEmpty()) << i;
        }

        // A new form for the next record, as the screens make one per record.
        form.reset(c.make());
        // Goes over all the form's rows, not just the first c.rows, so a row the full record
        // leaves empty is covered too. QString() also equals an empty string that is not null.
        for (int i = 0; i < int(form->rows().size()); ++i) {
            EXPECT_EQ(form->text(QX_StatesFormView::kFirstTag + i), QString()) << i;
        }
        // An empty std::function tests false; calling it would throw, so the study and work forms
        // skip this check.
        if (c.box) {
            EXPECT_EQ(c.box(form.get())->toPlainText(), QString());
        }

        // Only the time: every other row stays empty.
        QX_StatesDetailEntity later;
        // Both times get the same day, so the first row is the same whichever of them a form
        // reads.
        later.statusTime = QStringLiteral("2020-01-02 00:00:00");
        later.time = QStringLiteral("2020-01-02 00:00:00");
        c.fill(form.get(), later);
        // Only the day is shown: "2020-01-02 00:00:00" becomes "2020-01-02".
        EXPECT_EQ(form->text(QX_StatesFormView::kFirstTag), QStringLiteral("2020-01-02"));
        for (int i = 1; i < int(form->rows().size()); ++i) {
            EXPECT_EQ(form->text(QX_StatesFormView::kFirstTag + i), QString()) << i;
        }
        if (c.box) {
            EXPECT_EQ(c.box(form.get())->toPlainText(), QString());
        }
    }
}

}  // namespace
