<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>About</name>
    <message>
        <source>Written by the Ordwick developers</source>
        <translation>Escrito por los desarrolladores de Ordwick</translation>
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
        <translation>Dispositivo no disponible: no existe esa unidad</translation>
    </message>
    <message>
        <source>Device unavailable: no longer mounted</source>
        <translation>Dispositivo no disponible: ya no está montado</translation>
    </message>
    <message>
        <source>Device unavailable: the volume does not answer</source>
        <translation>Dispositivo no disponible: el volumen no responde</translation>
    </message>
    <message>
        <source>Device unavailable: cannot be asked</source>
        <translation>Dispositivo no disponible: no se puede consultar</translation>
    </message>
    <message>
        <source>%1 (not ready)</source>
        <translation>%1 (no preparada)</translation>
    </message>
    <message>
        <source>%1 (gone)</source>
        <translation>%1 (retirada)</translation>
    </message>
</context>
<context>
    <name>FileContent</name>
    <message>
        <source>cannot read file</source>
        <translation>no se puede leer el archivo</translation>
    </message>
</context>
<context>
    <name>FileListing</name>
    <message>
        <source>Bad file name</source>
        <translation>Nombre de archivo no válido</translation>
    </message>
</context>
<context>
    <name>FileNameText</name>
    <message>
        <source>A file name cannot hold a NUL character</source>
        <translation>Un nombre de archivo no puede contener el carácter NUL</translation>
    </message>
</context>
<context>
    <name>FileRewrite</name>
    <message>
        <source>cannot save file</source>
        <translation>no se puede guardar el archivo</translation>
    </message>
    <message>
        <source>cannot read file</source>
        <translation>no se puede leer el archivo</translation>
    </message>
</context>
<context>
    <name>FolderList</name>
    <message>
        <source>containing folder</source>
        <translation>carpeta contenedora</translation>
    </message>
    <message>
        <source>subfolder</source>
        <translation>subcarpeta</translation>
    </message>
    <message>
        <source>open folder</source>
        <translation>carpeta abierta</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>LogBox</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copiar</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Seleccionar &amp;todo</translation>
    </message>
</context>
<context>
    <name>LogFile</name>
    <message>
        <source>cannot read file</source>
        <translation>no se puede leer el archivo</translation>
    </message>
    <message>
        <source>cannot save file</source>
        <translation>no se puede guardar el archivo</translation>
    </message>
    <message>
        <source>cannot lock file</source>
        <translation>no se puede bloquear el archivo</translation>
    </message>
    <message>
        <source>cannot save the log: another file stands under its name</source>
        <translation>no se puede guardar el registro: ya existe otro archivo con su nombre</translation>
    </message>
</context>
<context>
    <name>PosixFileSystem</name>
    <message>
        <source>%1 was left, as it may not be this run&apos;s copy: the file may stand in both places</source>
        <translation>se dejó %1, ya que puede no ser la copia de esta ejecución: el archivo puede estar en ambos lugares</translation>
    </message>
    <message>
        <source>a file is kept as %1</source>
        <translation>se conserva un archivo como %1</translation>
    </message>
    <message>
        <source>the copy %1 is kept, as the source may be gone: the file may stand in both places</source>
        <translation>se conserva la copia %1, ya que el origen puede haber desaparecido: el archivo puede estar en ambos lugares</translation>
    </message>
    <message>
        <source>%1: the file changed while it was being moved; the copy and the new version are both kept</source>
        <translation>%1: el archivo cambió mientras se movía; se conservan tanto la copia como la nueva versión</translation>
    </message>
    <message>
        <source>cannot move to %1</source>
        <translation>no se puede mover a %1</translation>
    </message>
    <message>
        <source>cannot copy to %1</source>
        <translation>no se puede copiar a %1</translation>
    </message>
    <message>
        <source>%1: the volume does not accept this name</source>
        <translation>%1: el volumen no admite este nombre</translation>
    </message>
    <message>
        <source>not a regular file or a symbolic link</source>
        <translation>no es un archivo normal ni un enlace simbólico</translation>
    </message>
    <message>
        <source>cannot replace a file with itself</source>
        <translation>no se puede reemplazar un archivo por sí mismo</translation>
    </message>
    <message>
        <source>%1: the folder only takes new names (append-only), and a temporary file put there could never be removed</source>
        <translation>%1: la carpeta solo admite nombres nuevos (append-only), y un archivo temporal colocado allí nunca podría eliminarse</translation>
    </message>
    <message>
        <source>cannot look at file</source>
        <translation>no se puede examinar el archivo</translation>
    </message>
    <message>
        <source>placed file vanished</source>
        <translation>el archivo colocado ha desaparecido</translation>
    </message>
    <message>
        <source>cannot look for folder</source>
        <translation>no se puede buscar la carpeta</translation>
    </message>
    <message>
        <source>cannot look for file</source>
        <translation>no se puede buscar el archivo</translation>
    </message>
    <message>
        <source>cannot create folder</source>
        <translation>no se puede crear la carpeta</translation>
    </message>
    <message>
        <source>%1: what came under the name of %2 is no regular file or link and cannot be put back</source>
        <translation>%1: lo que apareció con el nombre %2 no es un archivo normal ni un enlace y no se puede devolver a su sitio</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>no es un archivo normal</translation>
    </message>
    <message>
        <source>cannot delete file</source>
        <translation>no se puede eliminar el archivo</translation>
    </message>
</context>
<context>
    <name>RtfReader</name>
    <message>
        <source>[This document is longer than the help view shows: the rest of it is not shown.]</source>
        <translation>[Este documento es más largo de lo que muestra la vista de ayuda: el resto no se muestra.]</translation>
    </message>
</context>
<context>
    <name>SharedFolder</name>
    <message>
        <source>%1: a link in a shared folder that belongs to another user is not followed</source>
        <translation>%1: no se sigue un enlace de una carpeta compartida que pertenece a otro usuario</translation>
    </message>
</context>
<context>
    <name>SiftRun</name>
    <message>
        <source>No files match the mask (%1) in selected folder!</source>
        <translation>¡Ningún archivo de la carpeta seleccionada coincide con el filtro (%1)!</translation>
    </message>
    <message>
        <source>Error %1.  Please help me fix bugs.  E-mail me at %2 with the error # and a brief description of what you were doing when the error occurred.</source>
        <translation>Error %1.  Ayúdeme a corregir errores.  Escríbame a %2 con el número de error y una breve descripción de lo que estaba haciendo cuando se produjo.</translation>
    </message>
</context>
<context>
    <name>Sorter</name>
    <message>
        <source>&amp;Sift</source>
        <translation>&amp;Ordenar</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Acerca de</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Origen</translation>
    </message>
    <message>
        <source>Select a source folder</source>
        <translation>Seleccione una carpeta de origen</translation>
    </message>
    <message>
        <source>Select source drive</source>
        <translation>Seleccione la unidad de origen</translation>
    </message>
    <message>
        <source>File list, for visual confirmation of the mask setting</source>
        <translation>Lista de archivos, para comprobar a simple vista el filtro</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Filtro</translation>
    </message>
    <message>
        <source>Enter a mask (example: *.jpg)</source>
        <translation>Escriba un filtro (ejemplo: *.jpg)</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>Destino</translation>
    </message>
    <message>
        <source>Select a destination folder</source>
        <translation>Seleccione una carpeta de destino</translation>
    </message>
    <message>
        <source>Select destination drive</source>
        <translation>Seleccione la unidad de destino</translation>
    </message>
    <message>
        <source>Move files</source>
        <translation>Mover archivos</translation>
    </message>
    <message>
        <source>Move files from source to destination</source>
        <translation>Mover los archivos del origen al destino</translation>
    </message>
    <message>
        <source>Copy files</source>
        <translation>Copiar archivos</translation>
    </message>
    <message>
        <source>Copy files from source to destination</source>
        <translation>Copiar los archivos del origen al destino</translation>
    </message>
    <message>
        <source>Overwrite existing files</source>
        <translation>Sobrescribir existentes</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progreso</translation>
    </message>
    <message>
        <source>Progress message box</source>
        <translation>Cuadro de mensajes de progreso</translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation>Barra de progreso</translation>
    </message>
    <message>
        <source>Source folder</source>
        <translation>Carpeta de origen</translation>
    </message>
    <message>
        <source>Source drive</source>
        <translation>Unidad de origen</translation>
    </message>
    <message>
        <source>Source drives</source>
        <translation>Unidades de origen</translation>
    </message>
    <message>
        <source>Source files</source>
        <translation>Archivos de origen</translation>
    </message>
    <message>
        <source>Destination folder</source>
        <translation>Carpeta de destino</translation>
    </message>
    <message>
        <source>Destination drive</source>
        <translation>Unidad de destino</translation>
    </message>
    <message>
        <source>Destination drives</source>
        <translation>Unidades de destino</translation>
    </message>
    <message>
        <source>Run log</source>
        <translation>Registro de la ejecución</translation>
    </message>
    <message>
        <source>Run progress</source>
        <translation>Progreso de la ejecución</translation>
    </message>
    <message>
        <source>Run-time error &apos;%1&apos;:

%2</source>
        <translation>Error en tiempo de ejecución &apos;%1&apos;:

%2</translation>
    </message>
</context>
<context>
    <name>SystemFolders</name>
    <message>
        <source>%1 is a folder of the operating system, whose files must stay where they are: nothing is sifted there.</source>
        <translation>%1 es una carpeta del sistema operativo, cuyos archivos deben quedarse donde están: allí no se ordena nada.</translation>
    </message>
    <message>
        <source>%1 is %2, a folder of the operating system, whose files must stay where they are: nothing is sifted there.</source>
        <translation>%1 es %2, una carpeta del sistema operativo, cuyos archivos deben quedarse donde están: allí no se ordena nada.</translation>
    </message>
</context>
<context>
    <name>Volume</name>
    <message>
        <source>Device unavailable: %1</source>
        <translation>Dispositivo no disponible: %1</translation>
    </message>
    <message>
        <source>Device unavailable: not a folder</source>
        <translation>Dispositivo no disponible: no es una carpeta</translation>
    </message>
</context>
<context>
    <name>VolumeCall</name>
    <message>
        <source>Device unavailable: the volume does not answer</source>
        <translation>Dispositivo no disponible: el volumen no responde</translation>
    </message>
    <message>
        <source>cannot start a thread: %1</source>
        <translation>no se puede iniciar un hilo: %1</translation>
    </message>
</context>
</TS>
