#pragma once

#include "DriverRecord.h"
#include "RecordStore.h"

// The driver registry "Conducenti.pro": DriverRecord after DriverRecord, no header.
struct DriverRegistry : RecordFileOf<DriverRecord>
{
    static constexpr QStringView FileName = u"Conducenti.pro";
    static QString pathIn(const QString& programFolder)
    {
        return programFolder + FileName.toString();
    }
};
