/*
 * The record path starts as known file 2, and the destructor empties the registry.
 */
#include "sysutil/file_manager.h"

#include "sysutil/card_files.h"

CFileManager::CFileManager() { iRecordPath.Set(KnownFilePath(kKnownFileRecord)); }

CFileManager::~CFileManager() { iRegistry.Clear(); }
