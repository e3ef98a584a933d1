<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>About</name>
    <message>
        <source>Written by the Ordwick developers</source>
        <translation>作成: Ordwick 開発者一同</translation>
    </message>
</context>
<context>
    <name>AppInfo</name>
    <message>
        <source>Ordwick v%1.%2.%3</source>
        <translation>Ordwick v%1.%2.%3</translation>
    </message>
</context>
<context>
    <name>DriveList</name>
    <message>
        <source>Device unavailable: no such drive</source>
        <translation>デバイスを使用できません: そのドライブはありません</translation>
    </message>
    <message>
        <source>Device unavailable: no longer mounted</source>
        <translation>デバイスを使用できません: マウントが解除されました</translation>
    </message>
    <message>
        <source>Device unavailable: the volume does not answer</source>
        <translation>デバイスを使用できません: ボリュームが応答しません</translation>
    </message>
    <message>
        <source>Device unavailable: cannot be asked</source>
        <translation>デバイスを使用できません: 問い合わせできません</translation>
    </message>
    <message>
        <source>%1 (not ready)</source>
        <translation>%1 (準備ができていません)</translation>
    </message>
    <message>
        <source>%1 (gone)</source>
        <translation>%1 (取り外し済み)</translation>
    </message>
</context>
<context>
    <name>FileContent</name>
    <message>
        <source>cannot read file</source>
        <translation>ファイルを読み込めません</translation>
    </message>
</context>
<context>
    <name>FileListing</name>
    <message>
        <source>Bad file name</source>
        <translation>ファイル名が正しくありません</translation>
    </message>
</context>
<context>
    <name>FileNameText</name>
    <message>
        <source>A file name cannot hold a NUL character</source>
        <translation>ファイル名に NUL 文字は使えません</translation>
    </message>
</context>
<context>
    <name>FileRewrite</name>
    <message>
        <source>cannot save file</source>
        <translation>ファイルを保存できません</translation>
    </message>
    <message>
        <source>cannot read file</source>
        <translation>ファイルを読み込めません</translation>
    </message>
</context>
<context>
    <name>FolderList</name>
    <message>
        <source>containing folder</source>
        <translation>親フォルダー</translation>
    </message>
    <message>
        <source>subfolder</source>
        <translation>サブフォルダー</translation>
    </message>
    <message>
        <source>open folder</source>
        <translation>開いているフォルダー</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>LogBox</name>
    <message>
        <source>&amp;Copy</source>
        <translation>コピー(&amp;C)</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>すべて選択(&amp;A)</translation>
    </message>
</context>
<context>
    <name>LogFile</name>
    <message>
        <source>cannot read file</source>
        <translation>ファイルを読み込めません</translation>
    </message>
    <message>
        <source>cannot save file</source>
        <translation>ファイルを保存できません</translation>
    </message>
    <message>
        <source>cannot lock file</source>
        <translation>ファイルをロックできません</translation>
    </message>
    <message>
        <source>cannot save the log: another file stands under its name</source>
        <translation>ログを保存できません: 同じ名前の別のファイルがあります</translation>
    </message>
</context>
<context>
    <name>PosixFileSystem</name>
    <message>
        <source>%1 was left, as it may not be this run&apos;s copy: the file may stand in both places</source>
        <translation>%1 はこの実行のコピーではない可能性があるため残しました: ファイルが両方の場所にある可能性があります</translation>
    </message>
    <message>
        <source>a file is kept as %1</source>
        <translation>ファイルは %1 として残されています</translation>
    </message>
    <message>
        <source>the copy %1 is kept, as the source may be gone: the file may stand in both places</source>
        <translation>元のファイルが失われた可能性があるため、コピー %1 を残しました: ファイルが両方の場所にある可能性があります</translation>
    </message>
    <message>
        <source>%1: the file changed while it was being moved; the copy and the new version are both kept</source>
        <translation>%1: 移動中にファイルが変更されました。コピーと新しい版の両方を残しています</translation>
    </message>
    <message>
        <source>cannot move to %1</source>
        <translation>%1 へ移動できません</translation>
    </message>
    <message>
        <source>cannot copy to %1</source>
        <translation>%1 へコピーできません</translation>
    </message>
    <message>
        <source>%1: the volume does not accept this name</source>
        <translation>%1: ボリュームはこの名前を受け付けません</translation>
    </message>
    <message>
        <source>not a regular file or a symbolic link</source>
        <translation>通常のファイルでもシンボリックリンクでもありません</translation>
    </message>
    <message>
        <source>cannot replace a file with itself</source>
        <translation>ファイルをそれ自身で置き換えることはできません</translation>
    </message>
    <message>
        <source>%1: the folder only takes new names (append-only), and a temporary file put there could never be removed</source>
        <translation>%1: このフォルダーには新しい名前しか追加できません (append-only)。ここに置いた一時ファイルは二度と削除できなくなります</translation>
    </message>
    <message>
        <source>cannot look at file</source>
        <translation>ファイルを調べられません</translation>
    </message>
    <message>
        <source>placed file vanished</source>
        <translation>配置したファイルが消えました</translation>
    </message>
    <message>
        <source>cannot look for folder</source>
        <translation>フォルダーを探せません</translation>
    </message>
    <message>
        <source>cannot look for file</source>
        <translation>ファイルを探せません</translation>
    </message>
    <message>
        <source>cannot create folder</source>
        <translation>フォルダーを作成できません</translation>
    </message>
    <message>
        <source>%1: what came under the name of %2 is no regular file or link and cannot be put back</source>
        <translation>%1: %2 という名前で現れたものは通常のファイルでもリンクでもないため、元に戻せません</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>cannot delete file</source>
        <translation>ファイルを削除できません</translation>
    </message>
</context>
<context>
    <name>RtfReader</name>
    <message>
        <source>[This document is longer than the help view shows: the rest of it is not shown.]</source>
        <translation>[この文書はヘルプ画面で表示できる長さを超えています。残りの部分は表示されません。]</translation>
    </message>
</context>
<context>
    <name>SharedFolder</name>
    <message>
        <source>%1: a link in a shared folder that belongs to another user is not followed</source>
        <translation>%1: 共有フォルダー内にある他のユーザーのリンクはたどりません</translation>
    </message>
</context>
<context>
    <name>SiftRun</name>
    <message>
        <source>No files match the mask (%1) in selected folder!</source>
        <translation>選択したフォルダーに、絞り込みの条件 (%1) に合うファイルはありません。</translation>
    </message>
    <message>
        <source>Error %1.  Please help me fix bugs.  E-mail me at %2 with the error # and a brief description of what you were doing when the error occurred.</source>
        <translation>エラー %1。バグ修正にご協力ください。エラー番号と、エラーが起きたときに行っていた操作の簡単な説明を %2 までメールでお送りください。</translation>
    </message>
</context>
<context>
    <name>Sorter</name>
    <message>
        <source>&amp;Sift</source>
        <translation>振り分け(&amp;S)</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>終了(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>バージョン情報(&amp;A)</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>振り分け元</translation>
    </message>
    <message>
        <source>Select a source folder</source>
        <translation>振り分け元のフォルダーを選択</translation>
    </message>
    <message>
        <source>Select source drive</source>
        <translation>振り分け元のドライブを選択</translation>
    </message>
    <message>
        <source>File list, for visual confirmation of the mask setting</source>
        <translation>ファイル一覧 (絞り込み結果の目視確認用)</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>絞込</translation>
    </message>
    <message>
        <source>Enter a mask (example: *.jpg)</source>
        <translation>絞り込みの条件を入力 (例: *.jpg)</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>振り分け先</translation>
    </message>
    <message>
        <source>Select a destination folder</source>
        <translation>振り分け先のフォルダーを選択</translation>
    </message>
    <message>
        <source>Select destination drive</source>
        <translation>振り分け先のドライブを選択</translation>
    </message>
    <message>
        <source>Move files</source>
        <translation>ファイルを移動</translation>
    </message>
    <message>
        <source>Move files from source to destination</source>
        <translation>振り分け元から振り分け先へファイルを移動します</translation>
    </message>
    <message>
        <source>Copy files</source>
        <translation>ファイルをコピー</translation>
    </message>
    <message>
        <source>Copy files from source to destination</source>
        <translation>振り分け元から振り分け先へファイルをコピーします</translation>
    </message>
    <message>
        <source>Overwrite existing files</source>
        <translation>既存のファイルを上書き</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>進行状況</translation>
    </message>
    <message>
        <source>Progress message box</source>
        <translation>進行状況メッセージ欄</translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation>進行状況バー</translation>
    </message>
    <message>
        <source>Source folder</source>
        <translation>振り分け元フォルダー</translation>
    </message>
    <message>
        <source>Source drive</source>
        <translation>振り分け元ドライブ</translation>
    </message>
    <message>
        <source>Source drives</source>
        <translation>振り分け元ドライブ一覧</translation>
    </message>
    <message>
        <source>Source files</source>
        <translation>振り分け元ファイル</translation>
    </message>
    <message>
        <source>Destination folder</source>
        <translation>振り分け先フォルダー</translation>
    </message>
    <message>
        <source>Destination drive</source>
        <translation>振り分け先ドライブ</translation>
    </message>
    <message>
        <source>Destination drives</source>
        <translation>振り分け先ドライブ一覧</translation>
    </message>
    <message>
        <source>Run log</source>
        <translation>実行ログ</translation>
    </message>
    <message>
        <source>Run progress</source>
        <translation>実行の進行状況</translation>
    </message>
    <message>
        <source>Run-time error &apos;%1&apos;:

%2</source>
        <translation>実行時エラー &apos;%1&apos;:

%2</translation>
    </message>
</context>
<context>
    <name>SystemFolders</name>
    <message>
        <source>%1 is a folder of the operating system, whose files must stay where they are: nothing is sifted there.</source>
        <translation>%1 はオペレーティングシステムのフォルダーです。中のファイルは動かせないため、ここでは振り分けを行いません。</translation>
    </message>
    <message>
        <source>%1 is %2, a folder of the operating system, whose files must stay where they are: nothing is sifted there.</source>
        <translation>%1 はオペレーティングシステムのフォルダー %2 です。中のファイルは動かせないため、ここでは振り分けを行いません。</translation>
    </message>
</context>
<context>
    <name>Volume</name>
    <message>
        <source>Device unavailable: %1</source>
        <translation>デバイスを使用できません: %1</translation>
    </message>
    <message>
        <source>Device unavailable: not a folder</source>
        <translation>デバイスを使用できません: フォルダーではありません</translation>
    </message>
</context>
<context>
    <name>VolumeCall</name>
    <message>
        <source>Device unavailable: the volume does not answer</source>
        <translation>デバイスを使用できません: ボリュームが応答しません</translation>
    </message>
    <message>
        <source>cannot start a thread: %1</source>
        <translation>スレッドを開始できません: %1</translation>
    </message>
</context>
</TS>
