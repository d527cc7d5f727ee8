#pragma once
// The connection quality window "Качество связи": once a second, how long
// bytes have been arriving, how many good and bad frames the decoder has
// counted, when the last byte came, and a warning after more than a second
// of silence. It only reads the decoder.
#include "platform/DateTime.h"

#include <QDialog>
#include <QString>

class QLabel;
class QTimer;
class TComBuf;

// What the four value labels show for the decoder's counters at `now`.
struct TConnectQualityTexts {
    QString Time;      // now - FirstTime as a time of day
    QString ResNum;    // good frames
    QString SkipNum;   // bad frames
    QString LastTime;  // arrival of the last byte as a time of day
};
TConnectQualityTexts ConnectQualityTexts(const TComBuf& comBuf, TDateTime now);
// More than one second has passed since the last byte.
bool ConnectionSilent(const TComBuf& comBuf, TDateTime now);

class TConnectQuality : public QDialog {
    Q_OBJECT
public:
    static constexpr int kQuietHeight = 150;
    static constexpr int kWarningHeight = 200;

    explicit TConnectQuality(QWidget* parent = nullptr);

    QLabel* TimeLabel = nullptr;
    QLabel* ResNumLabel = nullptr;
    QLabel* SkipNumLabel = nullptr;
    QLabel* LastTimeLabel = nullptr;
    QLabel* WarningLabel = nullptr;
    // Runs while the window is open.
    QTimer* Timer1 = nullptr;

public slots:
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormCreate();
    void FillLabels();
    void SetHeight(int height);
};
