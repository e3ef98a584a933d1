<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>About</name>
    <message>
        <source>Written by the Ordwick developers</source>
        <translation>Scritto dagli sviluppatori di Ordwick</translation>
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
        <translation>Dispositivo non disponibile: unità inesistente</translation>
    </message>
    <message>
        <source>Device unavailable: no longer mounted</source>
        <translation>Dispositivo non disponibile: non più montato</translation>
    </message>
    <message>
        <source>Device unavailable: the volume does not answer</source>
        <translation>Dispositivo non disponibile: il volume non risponde</translation>
    </message>
    <message>
        <source>Device unavailable: cannot be asked</source>
        <translation>Dispositivo non disponibile: impossibile interrogarlo</translation>
    </message>
    <message>
        <source>%1 (not ready)</source>
        <translation>%1 (non pronta)</translation>
    </message>
    <message>
        <source>%1 (gone)</source>
        <translation>%1 (rimossa)</translation>
    </message>
</context>
<context>
    <name>FileContent</name>
    <message>
        <source>cannot read file</source>
        <translation>impossibile leggere il file</translation>
    </message>
</context>
<context>
    <name>FileListing</name>
    <message>
        <source>Bad file name</source>
        <translation>Nome file non valido</translation>
    </message>
</context>
<context>
    <name>FileNameText</name>
    <message>
        <source>A file name cannot hold a NUL character</source>
        <translation>Un nome di file non può contenere il carattere NUL</translation>
    </message>
</context>
<context>
    <name>FileRewrite</name>
    <message>
        <source>cannot save file</source>
        <translation>impossibile salvare il file</translation>
    </message>
    <message>
        <source>cannot read file</source>
        <translation>impossibile leggere il file</translation>
    </message>
</context>
<context>
    <name>FolderList</name>
    <message>
        <source>containing folder</source>
        <translation>cartella superiore</translation>
    </message>
    <message>
        <source>subfolder</source>
        <translation>sottocartella</translation>
    </message>
    <message>
        <source>open folder</source>
        <translation>cartella aperta</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>Help</source>
        <translation>Guida</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
</context>
<context>
    <name>LogBox</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copia</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Seleziona &amp;tutto</translation>
    </message>
</context>
<context>
    <name>LogFile</name>
    <message>
        <source>cannot read file</source>
        <translation>impossibile leggere il file</translation>
    </message>
    <message>
        <source>cannot save file</source>
        <translation>impossibile salvare il file</translation>
    </message>
    <message>
        <source>cannot lock file</source>
        <translation>impossibile bloccare il file</translation>
    </message>
    <message>
        <source>cannot save the log: another file stands under its name</source>
        <translation>impossibile salvare il registro: un altro file ha già il suo nome</translation>
    </message>
</context>
<context>
    <name>PosixFileSystem</name>
    <message>
        <source>%1 was left, as it may not be this run&apos;s copy: the file may stand in both places</source>
        <translation>%1 è stato lasciato, perché potrebbe non essere la copia di questa esecuzione: il file potrebbe trovarsi in entrambi i posti</translation>
    </message>
    <message>
        <source>a file is kept as %1</source>
        <translation>un file è conservato come %1</translation>
    </message>
    <message>
        <source>the copy %1 is kept, as the source may be gone: the file may stand in both places</source>
        <translation>la copia %1 è conservata, perché l’origine potrebbe essere sparita: il file potrebbe trovarsi in entrambi i posti</translation>
    </message>
    <message>
        <source>%1: the file changed while it was being moved; the copy and the new version are both kept</source>
        <translation>%1: il file è cambiato durante lo spostamento; la copia e la nuova versione sono entrambe conservate</translation>
    </message>
    <message>
        <source>cannot move to %1</source>
        <translation>impossibile spostare in %1</translation>
    </message>
    <message>
        <source>cannot copy to %1</source>
        <translation>impossibile copiare in %1</translation>
    </message>
    <message>
        <source>%1: the volume does not accept this name</source>
        <translation>%1: il volume non accetta questo nome</translation>
    </message>
    <message>
        <source>not a regular file or a symbolic link</source>
        <translation>non è un file normale né un collegamento simbolico</translation>
    </message>
    <message>
        <source>cannot replace a file with itself</source>
        <translation>impossibile sostituire un file con se stesso</translation>
    </message>
    <message>
        <source>%1: the folder only takes new names (append-only), and a temporary file put there could never be removed</source>
        <translation>%1: la cartella accetta solo nuovi nomi (append-only) e un file temporaneo messo lì non potrebbe mai essere rimosso</translation>
    </message>
    <message>
        <source>cannot look at file</source>
        <translation>impossibile esaminare il file</translation>
    </message>
    <message>
        <source>placed file vanished</source>
        <translation>il file collocato è scomparso</translation>
    </message>
    <message>
        <source>cannot look for folder</source>
        <translation>impossibile cercare la cartella</translation>
    </message>
    <message>
        <source>cannot look for file</source>
        <translation>impossibile cercare il file</translation>
    </message>
    <message>
        <source>cannot create folder</source>
        <translation>impossibile creare la cartella</translation>
    </message>
    <message>
        <source>%1: what came under the name of %2 is no regular file or link and cannot be put back</source>
        <translation>%1: ciò che è comparso con il nome %2 non è un file normale né un collegamento e non può essere rimesso a posto</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>non è un file normale</translation>
    </message>
    <message>
        <source>cannot delete file</source>
        <translation>impossibile eliminare il file</translation>
    </message>
</context>
<context>
    <name>RtfReader</name>
    <message>
        <source>[This document is longer than the help view shows: the rest of it is not shown.]</source>
        <translation>[Questo documento è più lungo di quanto la guida possa mostrare: il resto non viene visualizzato.]</translation>
    </message>
</context>
<context>
    <name>SharedFolder</name>
    <message>
        <source>%1: a link in a shared folder that belongs to another user is not followed</source>
        <translation>%1: un collegamento in una cartella condivisa che appartiene a un altro utente non viene seguito</translation>
    </message>
</context>
<context>
    <name>SiftRun</name>
    <message>
        <source>No files match the mask (%1) in selected folder!</source>
        <translation>Nessun file della cartella selezionata corrisponde al filtro (%1)!</translation>
    </message>
    <message>
        <source>Error %1.  Please help me fix bugs.  E-mail me at %2 with the error # and a brief description of what you were doing when the error occurred.</source>
        <translation>Errore %1.  Aiutatemi a correggere i bug.  Scrivetemi a %2 indicando il numero dell’errore e una breve descrizione di ciò che stavate facendo quando si è verificato.</translation>
    </message>
</context>
<context>
    <name>Sorter</name>
    <message>
        <source>&amp;Sift</source>
        <translation>&amp;Ordina</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Esci</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Guida</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Informazioni</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Origine</translation>
    </message>
    <message>
        <source>Select a source folder</source>
        <translation>Selezionare una cartella di origine</translation>
    </message>
    <message>
        <source>Select source drive</source>
        <translation>Selezionare l’unità di origine</translation>
    </message>
    <message>
        <source>File list, for visual confirmation of the mask setting</source>
        <translation>Elenco dei file, per verificare a colpo d’occhio il filtro</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Filtro</translation>
    </message>
    <message>
        <source>Enter a mask (example: *.jpg)</source>
        <translation>Digitare un filtro (esempio: *.jpg)</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>Destinazione</translation>
    </message>
    <message>
        <source>Select a destination folder</source>
        <translation>Selezionare una cartella di destinazione</translation>
    </message>
    <message>
        <source>Select destination drive</source>
        <translation>Selezionare l’unità di destinazione</translation>
    </message>
    <message>
        <source>Move files</source>
        <translation>Sposta i file</translation>
    </message>
    <message>
        <source>Move files from source to destination</source>
        <translation>Sposta i file dall’origine alla destinazione</translation>
    </message>
    <message>
        <source>Copy files</source>
        <translation>Copia i file</translation>
    </message>
    <message>
        <source>Copy files from source to destination</source>
        <translation>Copia i file dall’origine alla destinazione</translation>
    </message>
    <message>
        <source>Overwrite existing files</source>
        <translation>Sovrascrivi esistenti</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Avanzamento</translation>
    </message>
    <message>
        <source>Progress message box</source>
        <translation>Riquadro dei messaggi di avanzamento</translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation>Barra di avanzamento</translation>
    </message>
    <message>
        <source>Source folder</source>
        <translation>Cartella di origine</translation>
    </message>
    <message>
        <source>Source drive</source>
        <translation>Unità di origine</translation>
    </message>
    <message>
        <source>Source drives</source>
        <translation>Elenco delle unità di origine</translation>
    </message>
    <message>
        <source>Source files</source>
        <translation>File di origine</translation>
    </message>
    <message>
        <source>Destination folder</source>
        <translation>Cartella di destinazione</translation>
    </message>
    <message>
        <source>Destination drive</source>
        <translation>Unità di destinazione</translation>
    </message>
    <message>
        <source>Destination drives</source>
        <translation>Elenco delle unità di destinazione</translation>
    </message>
    <message>
        <source>Run log</source>
        <translation>Registro dell’esecuzione</translation>
    </message>
    <message>
        <source>Run progress</source>
        <translation>Avanzamento dell’esecuzione</translation>
    </message>
    <message>
        <source>Run-time error &apos;%1&apos;:

%2</source>
        <translation>Errore di run-time &apos;%1&apos;:

%2</translation>
    </message>
</context>
<context>
    <name>SystemFolders</name>
    <message>
        <source>%1 is a folder of the operating system, whose files must stay where they are: nothing is sifted there.</source>
        <translation>%1 è una cartella del sistema operativo, i cui file devono restare dove sono: lì non viene ordinato nulla.</translation>
    </message>
    <message>
        <source>%1 is %2, a folder of the operating system, whose files must stay where they are: nothing is sifted there.</source>
        <translation>%1 è %2, una cartella del sistema operativo, i cui file devono restare dove sono: lì non viene ordinato nulla.</translation>
    </message>
</context>
<context>
    <name>Volume</name>
    <message>
        <source>Device unavailable: %1</source>
        <translation>Dispositivo non disponibile: %1</translation>
    </message>
    <message>
        <source>Device unavailable: not a folder</source>
        <translation>Dispositivo non disponibile: non è una cartella</translation>
    </message>
</context>
<context>
    <name>VolumeCall</name>
    <message>
        <source>Device unavailable: the volume does not answer</source>
        <translation>Dispositivo non disponibile: il volume non risponde</translation>
    </message>
    <message>
        <source>cannot start a thread: %1</source>
        <translation>impossibile avviare un thread: %1</translation>
    </message>
</context>
</TS>
