// The output commands of the tool bar, the menus and the keys go to the
// frame's PageOutput; the engine view's key and full-screen events to the
// frame's handlers.
#include "frame/TFrameChild.h"

#include "engine/TWVBrowser.h"
#include "frame/PageOutput.h"
#include "look/GradientButton.h"

#include <QToolButton>

void TFrameChild::connectOutputAndKeyEvents()
{
    m_output = new PageOutput(WVBrowser1, this);
    connect(m_output, &PageOutput::saveFileFinished, this, &TFrameChild::saveFileFinished);
    connect(btnScreenshot, &QToolButton::clicked, this, &TFrameChild::btnScreenshotClick);
    connect(WVBrowser1, &TWVBrowser::ContainsFullScreenElementChanged, this,
            &TFrameChild::WVBrowser1ContainsFullScreenElementChanged);
    connect(WVBrowser1, &TWVBrowser::AcceleratorKeyPressed, this,
            &TFrameChild::WVBrowser1AcceleratorKeyPressed);
}

void TFrameChild::btnScreenshotClick()
{
    m_output->takeSnapshot();
}

void TFrameChild::Print1Click()
{
    m_output->print();
}

void TFrameChild::PrinttoPDF1Click()
{
    m_output->printToPdf();
}

void TFrameChild::SaveToFile1Click()
{
    m_output->saveFile();
}

QFile *TFrameChild::snapshotFile() const
{
    return m_output->snapshotFile();
}
